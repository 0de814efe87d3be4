// Tests of the SDL 2 key manager: its own key-code table, and the modifier, binding and
// joystick cases both backends share (the GUI keys as Meta).
#include <SDL.h>
#include <gtest/gtest.h>

#include "backend/common/KeyManagerCases.h"
#include "backend/sdl2/SDL2_0KeyManager.h"

namespace {

// Checks that SDL 2 key codes give the key names expected of SDL 1.2, then runs the shared binding
// cases on the SDL 2 manager. This struct is that suite's type parameter and supplies the manager
// class, the GUI modifier bits and the key codes. The table test stands apart from it and calls
// the static keyName directly.
struct SDL2_0Keys {
    using Keys = SDL2_0KeyManager;
    static constexpr int leftMeta = KMOD_LGUI;
    static constexpr int rightMeta = KMOD_RGUI;
    // Every key code SDL 2 has: the character codes and one for each scancode.
    static std::vector<int> keyCodes() {
        std::vector<int> codes;
        for (int code = 0; code < 128; ++code) codes.push_back(code);
        // The macro sets bit 30 on the scancode, so these codes cannot collide with the 128 above:
        // F1, scancode 58, becomes 0x4000003A.
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
            codes.push_back(SDL_SCANCODE_TO_KEYCODE(scancode));
        return codes;
    }
};

TEST(SDL2_0KeyManager, KeyCodesHaveTheNamesOfTheSamePhysicalKeysOnSdl12) {
    // SDL 2's scancodes are not in the order of the names: F13 does not follow F12, and keypad 0
    // comes after keypad 9, so both sides of such breaks are listed. F16 and the capital A must
    // give an empty name.
    const std::pair<int, std::wstring> cases[] = {
        {SDLK_BACKSPACE, L"Backspace"},
        {SDLK_TAB, L"Tab"},
        {SDLK_RETURN, L"Return"},
        {SDLK_ESCAPE, L"Escape"},
        {SDLK_SPACE, L"Space"},
        {SDLK_DELETE, L"Delete"},
        {SDLK_EXCLAIM, L"!"},
        {SDLK_PERCENT, L""},
        {SDLK_0, L"0"},
        {SDLK_AT, L"@"},
        {SDLK_LEFTBRACKET, L"["},
        {SDLK_a, L"a"},
        {SDLK_z, L"z"},
        {'A', L""},
        {SDLK_F1, L"F1"},
        {SDLK_F12, L"F12"},
        {SDLK_F13, L"F13"},
        {SDLK_F15, L"F15"},
        {SDLK_F16, L""},
        {SDLK_PRINTSCREEN, L"PrintScreen"},
        {SDLK_PAUSE, L"Pause"},
        {SDLK_INSERT, L"Insert"},
        {SDLK_HOME, L"Home"},
        {SDLK_PAGEUP, L"PageUp"},
        {SDLK_END, L"End"},
        {SDLK_PAGEDOWN, L"PageDown"},
        {SDLK_RIGHT, L"CursorRight"},
        {SDLK_LEFT, L"CursorLeft"},
        {SDLK_DOWN, L"CursorDown"},
        {SDLK_UP, L"CursorUp"},
        {SDLK_KP_DIVIDE, L"NumPad/"},
        {SDLK_KP_MULTIPLY, L"NumPad*"},
        {SDLK_KP_MINUS, L"NumPad-"},
        {SDLK_KP_PLUS, L"NumPad+"},
        {SDLK_KP_ENTER, L"NumPadEnter"},
        {SDLK_KP_0, L"NumPad0"},
        {SDLK_KP_5, L"NumPad5"},
        {SDLK_KP_9, L"NumPad9"},
        {SDLK_KP_PERIOD, L"NumPad."},
        {SDLK_KP_EQUALS, L"NumPad="},
        {SDLK_HELP, L"Help"},
        {SDLK_CLEAR, L"Clear"},
        {SDLK_LSHIFT, L""},
        {SDLK_LGUI, L""},
        {SDLK_CAPSLOCK, L""},
        {SDLK_UNKNOWN, L""},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SDL2_0KeyManager::keyName(code), name);
    }
}

}  // namespace

namespace key_cases {
// Must stand in the namespace where the suite is registered, hence key_cases is reopened here.
INSTANTIATE_TYPED_TEST_SUITE_P(SDL2_0, KeyManagerBindings, SDL2_0Keys);
}
