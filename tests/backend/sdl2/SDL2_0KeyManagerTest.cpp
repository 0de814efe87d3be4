// Tests of the SDL 2 naming tables: key codes, modifiers (GUI as Meta) and joystick events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/sdl2/SDL2_0KeyManager.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(SDL2_0KeyManager, KeyCodesHaveTheNamesOfTheSamePhysicalKeysOnSdl12) {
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

TEST(SDL2_0KeyManager, ModifierStateGivesOneCodeWithGuiAsMeta) {
    const std::pair<int, int> cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LCTRL, 1},
        {KMOD_RCTRL, 1},
        {KMOD_LSHIFT | KMOD_RCTRL, 2},
        {KMOD_RALT | KMOD_LSHIFT, 3},
        {KMOD_LGUI, 4},
        {KMOD_RGUI | KMOD_LALT | KMOD_LCTRL, 4},
        {KMOD_NUM | KMOD_CAPS | KMOD_MODE, 0},
    };
    for (const auto& [state, code] : cases) {
        SCOPED_TRACE(state);
        EXPECT_EQ(SDL2_0KeyManager::modifierCode(state), code);
    }
}

class SDL2_0KeyManagerBindings : public ::testing::Test {
protected:
    TemporaryFolder folder;
    SDL2_0KeyManager keys{(folder.path() / "keyconfig.txt").wstring()};
    std::vector<std::wstring> actions;
};

TEST_F(SDL2_0KeyManagerBindings, KeyActionsAreLookedUpWithTheModifierPrefix) {
    keys.bind(L"Paste", L"Meta-v", false);
    keys.bind(L"Plain", L"v", false);
    SDL_Keysym key{};
    key.sym = SDLK_v;
    key.mod = KMOD_RGUI | KMOD_LSHIFT;
    keys.keyActions(key, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Paste"});
    key.mod = KMOD_NONE;
    keys.keyActions(key, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Plain"});
    key.mod = KMOD_LALT;
    keys.keyActions(key, actions);
    EXPECT_TRUE(actions.empty());
}

TEST_F(SDL2_0KeyManagerBindings, JoystickEventsAreNamedByJoystickAndInput) {
    keys.bind(L"Down", L"Joy3Down2", false);
    keys.bind(L"Trigger", L"Joy0TriggerRight", false);
    keys.bind(L"Fire", L"Joy1Button10", false);
    SDL_JoyAxisEvent axis{};
    axis.which = 3;
    axis.axis = 4;
    axis.value = 20000;
    keys.axisActions(axis, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Down"});
    axis.which = 0;
    axis.axis = 2;
    axis.value = 129;
    keys.axisActions(axis, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Trigger"});
    SDL_JoyButtonEvent button{};
    button.which = 1;
    button.button = 10;
    keys.buttonActions(button, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Fire"});
    EXPECT_EQ(SDL2_0KeyManager::buttonName(button), L"Joy1Button10");
    SDL_JoyHatEvent hat{};
    hat.which = 0;
    hat.hat = 2;
    hat.value = SDL_HAT_LEFTUP;
    EXPECT_EQ(SDL2_0KeyManager::hatName(hat), L"Joy0Hat2UpLeft");
}

}  // namespace
