// CmdLineParams: option registration, the command line over config.txt, and the usage text.
#include "frame/CmdLineParams.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "frame/AppTitle.h"
#include "frame/ConfigFile.h"
#include "frame/Paths.h"
#include "frame/TextEncoding.h"

namespace {

const wchar_t* const helpOptionName = L"help";
const wchar_t* const configFileName = L"config.txt";

// The flags lines of the usage text, one per option of the program.
const wchar_t* const flagsLines[] = {
    L"--width [val] | -w [val]:\tSet the width of the window.",
    L"--height [val] | -h [val]:\tSet the height of the window.",
    L"--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.",
    L"--mute | -m:\t\tSwitches off the sound output.",
    // One line written as two literals; the brackets tell the compiler the join is meant.
    (L"--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, ASIO, MME, "
     L"ALSA, JACK, OSS, CoreAudio."),
    L"--replay [file] | -r [file]:\tPlays a recorded game and quits at its end.",
    L"--help | -help:\t\t\t\tDisplay this help.",
    L"--version | -v:\t\t\t\tPrint the version and exit.",
};

}  // namespace

CmdLineParams::CmdLineParams(std::vector<std::wstring> arguments)
    : CmdLineParams(std::move(arguments), saveFilePath(configFileName)) {}

CmdLineParams::CmdLineParams(std::vector<std::wstring> arguments, std::wstring configPath)
    : argumentList(std::move(arguments)), configFilePath(std::move(configPath)) {
    addOption(helpOptionName, L"--help", L"-help", false, L"", this);
}

void CmdLineParams::addOption(const std::wstring& name, const std::wstring& longFlag,
                              const std::wstring& shortFlag, bool takesValue,
                              const std::wstring& defaultValue, CmdLineCallback* handler) {
    optionTable.push_back(CommandOption{name, longFlag, shortFlag, takesValue,
                                        defaultValue.empty() ? L"0" : defaultValue, handler});
}

void CmdLineParams::addCommandLineOption(const std::wstring& name, const std::wstring& longFlag,
                                         const std::wstring& shortFlag, bool takesValue,
                                         CmdLineCallback* handler) {
    optionTable.push_back(CommandOption{name, longFlag, shortFlag, takesValue, L"", handler, false});
}

void CmdLineParams::parse() {
    ConfigFile config(configFilePath);
    auto& entries = config.entries();
    for (const CommandOption& option : optionTable)
        if (option.kept) entries[option.shortFlag] = L"";
    config.read();

    // The arguments that are not one run's options (with their values): only these leave
    // the file's on/off settings aside.
    std::size_t keptArguments = argumentList.size();
    for (const CommandOption& option : optionTable) {
        if (option.kept) continue;
        auto found =
            std::find_if(argumentList.begin(), argumentList.end(), [&](const std::wstring& argument) {
                return argument == option.longFlag || argument == option.shortFlag;
            });
        if (found == argumentList.end()) continue;
        std::wstring value;
        if (option.takesValue && found + 1 != argumentList.end()) value = *(found + 1);
        keptArguments -= option.takesValue && found + 1 != argumentList.end() ? 2 : 1;
        // From the command line only, and nothing of it goes into config.txt.
        if (option.handler) option.handler->handleOption(option.name, value);
    }

    for (const CommandOption& option : optionTable) {
        if (!option.kept) continue;
        // Help is a request for this one run: it is never taken from config.txt, and a new
        // config.txt records it off, or every later plain start would print the usage text.
        const bool isHelp = option.name == helpOptionName;
        auto found =
            std::find_if(argumentList.begin(), argumentList.end(), [&](const std::wstring& argument) {
                return argument == option.longFlag || argument == option.shortFlag;
            });
        if (found != argumentList.end()) {
            std::wstring value;
            if (option.takesValue && found + 1 != argumentList.end()) value = *(found + 1);
            if (option.handler) option.handler->handleOption(option.name, value);
            entries[option.shortFlag] = isHelp ? option.defaultValue : (option.takesValue ? value : L"1");
        } else if (!config.existed()) {
            entries[option.shortFlag] = option.defaultValue;
        } else if (option.takesValue) {
            const std::wstring& value = entries[option.shortFlag];
            if (!value.empty() && option.handler) option.handler->handleOption(option.name, value);
        } else if (keptArguments == 0 && !isHelp) {
            const std::wstring& value = entries[option.shortFlag];
            if (!value.empty() && value != L"0" && option.handler)
                option.handler->handleOption(option.name, L"");
        }
    }
    config.writeIfNew();
}

void CmdLineParams::handleOption(const std::wstring& name, const std::wstring&) {
    if (name != helpOptionName) return;
    std::ostream& out = usageStream ? *usageStream : std::cout;
    std::wstring text = usageText();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        out << toUtf8(text.substr(start, end - start + 1));
        out.flush();
        start = end + 1;
    }
}

bool CmdLineParams::versionRequested(const std::vector<std::wstring>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return argument == L"--version" || argument == L"-v";
    });
}

std::wstring CmdLineParams::version() {
    // The build gives the project's version as a narrow string literal.
    return fromUtf8(TUNDRELIX_VERSION);
}

std::wstring CmdLineParams::versionText(const std::wstring& sdlVersion) {
    return appTitle + L" " + version() + L" (SDL " + sdlVersion + L")\n";
}

std::wstring CmdLineParams::usageText() const {
    std::wstring usage = programName;
    for (const CommandOption& option : optionTable)
        usage += L" " + option.shortFlag + (option.takesValue ? L" [val]" : L"");
    std::wstring text = L"\n" + appTitle + L"\n\nUsage:\n" + usage + L"\n\nFlags:\n";
    for (const wchar_t* line : flagsLines) text += std::wstring(line) + L"\n";
    return text;
}
