// Tests of the SDL 1.2 naming tables: key codes, modifiers and joystick events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/sdl1/SDL1_2KeyManager.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(SDL1_2KeyManager, KeyCodesHaveTheirPlainNames) {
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
        SCOPED_TRACE(code);
        EXPECT_EQ(SDL1_2KeyManager::keyName(code), name);
    }
}

TEST(SDL1_2KeyManager, ModifierStateGivesOneCodeWithMetaHighest) {
    const std::pair<int, int> cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LCTRL, 1},
        {KMOD_RCTRL, 1},
        {KMOD_LSHIFT, 2},
        {KMOD_RSHIFT | KMOD_LCTRL, 2},
        {KMOD_LALT, 3},
        {KMOD_RALT | KMOD_LSHIFT | KMOD_LCTRL, 3},
        {KMOD_LMETA, 4},
        {KMOD_RMETA | KMOD_LALT, 4},
        {KMOD_NUM | KMOD_CAPS, 0},  // lock keys are no modifier
    };
    for (const auto& [state, code] : cases) {
        SCOPED_TRACE(state);
        EXPECT_EQ(SDL1_2KeyManager::modifierCode(state), code);
    }
}

class SDL1_2KeyManagerBindings : public ::testing::Test {
protected:
    TemporaryFolder folder;
    SDL1_2KeyManager keys{(folder.path() / "keyconfig.txt").wstring()};
    std::vector<std::wstring> actions;
};

TEST_F(SDL1_2KeyManagerBindings, KeyActionsAreLookedUpWithTheModifierPrefix) {
    keys.bind(L"Copy", L"Ctrl-c", false);
    keys.bind(L"Plain", L"c", false);
    keys.bind(L"Quit", L"Escape", false);
    SDL_keysym key{};
    key.sym = SDLK_c;
    key.mod = KMOD_LCTRL;
    keys.keyActions(key, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Copy"});
    key.mod = static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT);  // "Shift-c": bound to nothing
    keys.keyActions(key, actions);
    EXPECT_TRUE(actions.empty());
    key.mod = KMOD_NONE;
    keys.keyActions(key, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Plain"});
    key.sym = SDLK_ESCAPE;
    keys.keyActions(key, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Quit"});
}

TEST_F(SDL1_2KeyManagerBindings, JoystickEventsAreNamedByJoystickAndInput) {
    keys.bind(L"Left", L"Joy1Left", false);
    keys.bind(L"Fire", L"Joy0Button3", false);
    keys.bind(L"Up", L"Joy2Hat0Up", false);
    SDL_JoyAxisEvent axis{};
    axis.which = 1;
    axis.axis = 0;
    axis.value = 0;  // at rest an axis reads as its first word
    keys.axisActions(axis, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Left"});
    axis.value = 128;
    keys.axisActions(axis, actions);
    EXPECT_TRUE(actions.empty());
    SDL_JoyButtonEvent button{};
    button.which = 0;
    button.button = 3;
    keys.buttonActions(button, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Fire"});
    EXPECT_EQ(SDL1_2KeyManager::buttonName(button), L"Joy0Button3");
    SDL_JoyHatEvent hat{};
    hat.which = 2;
    hat.hat = 0;
    hat.value = SDL_HAT_UP;
    keys.hatActions(hat, actions);
    EXPECT_EQ(actions, std::vector<std::wstring>{L"Up"});
    hat.value = SDL_HAT_RIGHTDOWN;
    EXPECT_EQ(SDL1_2KeyManager::hatName(hat), L"Joy2Hat0DownRight");
    hat.value = SDL_HAT_CENTERED;
    EXPECT_EQ(SDL1_2KeyManager::hatName(hat), L"Joy2Hat0");
}

}  // namespace
