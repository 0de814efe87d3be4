// ConfigFileFuzzer: config.txt of arbitrary bytes, parsed with the program's six options
// registered (the sizes with the program's check) and a few command lines, must deliver sane
// values and never rewrite the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "frame/CmdLineCallback.h"
#include "frame/CmdLineParams.h"
#include "frame/Report.h"

namespace {

// Records what the options deliver, as the application's handler would receive it.
class RecordingHandler : public CmdLineCallback {
public:
    void handleOption(const std::wstring& name, const std::wstring& value) override {
        delivered.emplace_back(name, value);
    }
    std::vector<std::pair<std::wstring, std::wstring>> delivered;
};

// Command-line words the fuzzer combines in front of the file.
const wchar_t* const words[] = {L"-w",       L"640", L"-h", L"--height",    L"-win",
                                L"--window", L"-m",  L"-a", L"SDL",         L"--audio-api",
                                L"-help",    L"",    L"-x", L"999999999999"};

std::vector<std::pair<std::wstring, std::wstring>> parseOnce(const std::vector<std::wstring>& arguments,
                                                             const std::wstring& configPath) {
    RecordingHandler handler;
    std::ostringstream usage;
    // The lines about bad input, one per bad word or value, would flood the fuzzer's log.
    Report::Capture messages;
    CmdLineParams params(arguments, configPath);
    params.setUsageStream(&usage);
    // The sizes are checked as the application checks them.
    params.addOption(L"width", L"--width", L"-w", true, L"-1", &handler,
                     [](std::wstring& value) { return CmdLineParams::windowSizeRefusal(value, 320); });
    params.addOption(L"height", L"--height", L"-h", true, L"-1", &handler,
                     [](std::wstring& value) { return CmdLineParams::windowSizeRefusal(value, 180); });
    params.addOption(L"window", L"--window", L"-win", false, L"", &handler);
    params.addOption(L"mute", L"--mute", L"-m", false, L"", &handler);
    params.addOption(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", &handler);
    params.addOption(L"help", L"--help", L"-help", false, L"", &handler);
    params.parse();
    return handler.delivered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::wstring> arguments;
    const int wordCount = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < wordCount; ++i)
        arguments.push_back(words[input.ConsumeIntegralInRange<std::size_t>(0, std::size(words) - 1)]);
    const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();

    static const FuzzScratchFile config("config.txt");
    FUZZ_CHECK(config.write(file.data(), file.size()));
    const std::string before = config.read();

    const auto first = parseOnce(arguments, config.widePath());
    // A config.txt that exists is only ever read.
    FUZZ_CHECK(config.read() == before);
    for (const auto& [name, value] : first) {
        FUZZ_CHECK(value.find(L'\n') == std::wstring::npos);
        // Help is a request of the command line only, never of the file.
        if (name == L"help") FUZZ_CHECK(!arguments.empty());
        // A size delivered is -1 or a whole number a window can have.
        if (name == L"width" || name == L"height") {
            std::wstring size = value;
            FUZZ_CHECK(CmdLineParams::windowSizeRefusal(size, name == L"width" ? 320 : 180).empty());
            FUZZ_CHECK(size == value);
        }
    }
    // The same file and command line always give the same values.
    FUZZ_CHECK(parseOnce(arguments, config.widePath()) == first);
    return 0;
}
