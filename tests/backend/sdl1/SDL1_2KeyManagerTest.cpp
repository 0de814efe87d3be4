// Tests of the SDL 1.2 key manager: its own key-code table, and the modifier, binding and
// joystick cases both backends share (the Meta keys as Meta).
#include <SDL.h>
#include <gtest/gtest.h>

#include "backend/common/KeyManagerCases.h"
#include "backend/sdl1/SDL1_2KeyManager.h"

namespace {

// Checks the SDL 1.2 key-name lookup against a fixed table, then runs the shared binding cases on
// the same manager. This struct is the type parameter of that shared suite, carrying the manager
// class, the two Meta modifier bits and a list of key codes. The table test uses none of it and
// calls the static keyName directly.
struct SDL1_2Keys {
    using Keys = SDL1_2KeyManager;
    static constexpr int leftMeta = KMOD_LMETA;
    static constexpr int rightMeta = KMOD_RMETA;
    // Every key code SDL 1.2 has.
    static std::vector<int> keyCodes() {
        std::vector<int> codes;
        // SDLK_LAST is one past the highest code; unused numbers between keys are listed too.
        for (int code = 0; code < SDLK_LAST; ++code) codes.push_back(code);
        return codes;
    }
};

TEST(SDL1_2KeyManager, KeyCodesHaveTheirPlainNames) {
    // Codes are plain numbers, so the values themselves are pinned; an empty string means no name.
    // Several rows sit at the end of a run: 122 is z and 123 nothing, 296 is F15 and 297 nothing.
    const std::pair<int, std::wstring> cases[] = {
        {8, L"Backspace"},
        {9, L"Tab"},
        {12, L"Clear"},
        {13, L"Return"},
        {19, L"Pause"},
        {27, L"Escape"},
        {32, L"Space"},
        {33, L"!"},
        {36, L"$"},
        {37, L""},
        {38, L"&"},
        {48, L"0"},
        {57, L"9"},
        {64, L"@"},
        {65, L""},
        {90, L""},
        {91, L"["},
        {96, L"`"},
        {97, L"a"},
        {122, L"z"},
        {123, L""},
        {127, L"Delete"},
        {256, L"NumPad0"},
        {265, L"NumPad9"},
        {266, L"NumPad."},
        {267, L"NumPad/"},
        {268, L"NumPad*"},
        {269, L"NumPad-"},
        {270, L"NumPad+"},
        {271, L"NumPadEnter"},
        {272, L"NumPad="},
        {273, L"CursorUp"},
        {274, L"CursorDown"},
        {275, L"CursorRight"},
        {276, L"CursorLeft"},
        {277, L"Insert"},
        {278, L"Home"},
        {279, L"End"},
        {280, L"PageUp"},
        {281, L"PageDown"},
        {282, L"F1"},
        {290, L"F9"},
        {296, L"F15"},
        {297, L""},
        {303, L""},  // right Shift: modifier keys have no name
        {304, L""},
        {315, L"Help"},
        {316, L"PrintScreen"},
        {317, L""},
        {0, L""},
    };
    for (const auto& [code, name] : cases) {
        // Without this a failure would not say which code it was.
        SCOPED_TRACE(code);
        EXPECT_EQ(SDL1_2KeyManager::keyName(code), name);
    }
}

}  // namespace

namespace key_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(SDL1_2, KeyManagerBindings, SDL1_2Keys);
}
