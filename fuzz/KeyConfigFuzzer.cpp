// KeyConfigFuzzer: keyconfig.txt of arbitrary bytes must load into bindings that answer
// every look-up, take the game's defaults by the only-if-unbound rule, and stay untouched.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "frame/KeyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile keys("keyconfig.txt");
    FUZZ_CHECK(keys.write(data, size));
    const std::string before = keys.read();
    {
        KeyManager manager(keys.widePath());
        // The file existed, so it is never saved.
        FUZZ_CHECK(!manager.needsSave());
        const std::size_t loaded = manager.bindings().size();
        // Each binding came from one line of the file.
        std::size_t lineFeeds = 0;
        for (char c : before) lineFeeds += c == '\n';
        FUZZ_CHECK(loaded <= lineFeeds + 1);

        bool actionWasBound = false;
        for (const auto& binding : manager.bindings()) {
            FUZZ_CHECK(binding.first.find(L'\n') == std::wstring::npos);
            FUZZ_CHECK(binding.second.find(L'\n') == std::wstring::npos);
            actionWasBound = actionWasBound || binding.second == L"Action";
        }
        manager.bind(L"Action", L"Space", true);
        manager.bind(L"Escape", L"Escape", true);
        std::vector<std::wstring> actions;
        manager.actionsFor(L"Space", actions);
        bool spaceGivesAction = false;
        for (const std::wstring& action : actions) spaceGivesAction = spaceGivesAction || action == L"Action";
        // The default goes in exactly when the file left the action unbound.
        if (!actionWasBound) FUZZ_CHECK(spaceGivesAction);
        for (const auto& binding : manager.bindings()) {
            manager.actionsFor(binding.first, actions);
            FUZZ_CHECK(!actions.empty());
        }
    }
    FUZZ_CHECK(keys.read() == before);
    return 0;
}
