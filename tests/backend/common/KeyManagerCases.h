// The key-manager behaviour both SDL backends share, as type-parameterised tests that each
// backend's suite instantiates with its own traits: its key manager and its Meta modifier
// bits (GUI on SDL 2). Include it after the backend's SDL header.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/common/SdlEvents.h"
#include "support/TemporaryFolder.h"

namespace key_cases {

using namespace sdl_events;

// Traits supplies Keys, leftMeta, rightMeta and keyCodes(). GoogleTest builds a new fixture for
// each test, so bindings made in one test do not reach the next.
template <class Traits>
class KeyManagerBindings : public ::testing::Test {
protected:
    using Keys = typename Traits::Keys;

    // Declared before the key manager, which is constructed with a path inside it and, being
    // destroyed in reverse order, goes away first.
    TemporaryFolder folder;
    Keys keys{(folder.path() / "keyconfig.txt").wstring()};
    // Output list for the lookups; tests reuse it from row to row.
    std::vector<std::wstring> actions;
};

TYPED_TEST_SUITE_P(KeyManagerBindings);

TYPED_TEST_P(KeyManagerBindings, ModifierStateGivesOneCodeWithMetaHighest) {
    using Keys = typename TypeParam::Keys;
    const int leftMeta = TypeParam::leftMeta, rightMeta = TypeParam::rightMeta;
    // The code is that of the highest modifier held, not a sum: Ctrl 1, Shift 2, Alt 3, Meta 4.
    // Shift with Ctrl therefore gives 2, where adding would give 3 and be taken for Alt. Left and
    // right keys count alike.
    const std::pair<int, int> cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LCTRL, 1},
        {KMOD_RCTRL, 1},
        {KMOD_LSHIFT, 2},
        {KMOD_RSHIFT | KMOD_LCTRL, 2},
        {KMOD_LSHIFT | KMOD_RCTRL, 2},
        {KMOD_LALT, 3},
        {KMOD_RALT | KMOD_LSHIFT, 3},
        {KMOD_RALT | KMOD_LSHIFT | KMOD_LCTRL, 3},
        {leftMeta, 4},
        {rightMeta | KMOD_LALT, 4},
        {rightMeta | KMOD_LALT | KMOD_LCTRL, 4},
        {KMOD_NUM | KMOD_CAPS, 0},  // lock keys are no modifier
        {KMOD_NUM | KMOD_CAPS | KMOD_MODE, 0},
    };
    for (const auto& [state, code] : cases) {
        SCOPED_TRACE(state);
        EXPECT_EQ(static_cast<int>(Keys::modifierCode(state)), code);
    }
}

TYPED_TEST_P(KeyManagerBindings, KeyActionsAreLookedUpWithTheModifierPrefix) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    auto& keys = this->keys;
    auto& actions = this->actions;
    // The same key is bound with and without a prefix, so a lookup that ignored the modifier would
    // return the wrong action.
    keys.bind(L"Copy", L"Ctrl-c", false);
    keys.bind(L"Plain", L"c", false);
    keys.bind(L"Quit", L"Escape", false);
    keys.bind(L"Paste", L"Meta-v", false);
    keys.bind(L"Plain", L"v", false);
    struct Case {
        int sym, mod;
        std::vector<std::wstring> actions;
    };
    // Only the highest modifier forms the prefix: v with Meta and Shift is looked up as "Meta-v"
    // and gives Paste. A modified key does not fall back to its plain binding, so Alt with v gives
    // nothing.
    const Case cases[] = {
        {SDLK_c, KMOD_LCTRL, {L"Copy"}},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, {}},  // "Shift-c": bound to nothing
        {SDLK_c, KMOD_NONE, {L"Plain"}},
        {SDLK_ESCAPE, KMOD_NONE, {L"Quit"}},
        {SDLK_v, TypeParam::rightMeta | KMOD_LSHIFT, {L"Paste"}},
        {SDLK_v, KMOD_NONE, {L"Plain"}},
        {SDLK_v, KMOD_LALT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sym << " with modifiers " << c.mod);
        // Filled beforehand to show that the lookup replaces the list, also when nothing is bound.
        actions = {L"left over"};
        keys.keyActions(keyEvent(true, c.sym, c.mod).key.keysym, actions);
        EXPECT_EQ(actions, c.actions);
    }
}

TYPED_TEST_P(KeyManagerBindings, JoystickEventsAreNamedByJoystickAndInput) {
    using Keys = typename TypeParam::Keys;
    auto& keys = this->keys;
    auto& actions = this->actions;
    keys.bind(L"Left", L"Joy1Left", false);
    keys.bind(L"Down", L"Joy3Down2", false);
    keys.bind(L"Trigger", L"Joy0TriggerRight", false);
    keys.bind(L"Fire", L"Joy0Button3", false);
    keys.bind(L"Fire", L"Joy1Button10", false);
    keys.bind(L"Up", L"Joy2Hat0Up", false);

    struct AxisCase {
        int which, axis, value;
        std::vector<std::wstring> actions;
    };
    // The joystick number goes into the name unchanged. Joystick 3, axis 4 at 20000 is looked up
    // as "Joy3Down2", and joystick 0, axis 2 at 129 as "Joy0TriggerRight".
    const AxisCase axes[] = {
        {1, 0, 0, {L"Left"}},  // at rest an axis reads as its first word
        {1, 0, 128, {}},       // "Joy1Centre"
        {3, 4, 20000, {L"Down"}},
        {0, 2, 129, {L"Trigger"}},
    };
    for (const AxisCase& c : axes) {
        SCOPED_TRACE(testing::Message() << "joystick " << c.which << " axis " << c.axis << " at " << c.value);
        // The list still holds the previous row's result, so the empty second row also proves that
        // "Left" was removed.
        keys.axisActions(axisEvent(c.which, c.axis, c.value).jaxis, actions);
        EXPECT_EQ(actions, c.actions);
    }

    struct ButtonCase {
        int which, button;
        std::wstring name;
    };
    // Button 10 checks that a number of two digits is written in full.
    for (const ButtonCase& c : {ButtonCase{0, 3, L"Joy0Button3"}, ButtonCase{1, 10, L"Joy1Button10"}}) {
        SCOPED_TRACE(c.name);
        const SDL_JoyButtonEvent button = joyButtonEvent(true, c.which, c.button).jbutton;
        keys.buttonActions(button, actions);
        EXPECT_EQ(actions, std::vector<std::wstring>{L"Fire"});
        EXPECT_EQ(Keys::buttonName(button), c.name);
    }

    struct HatCase {
        int which, hat, value;
        std::wstring name;
        std::vector<std::wstring> actions;
    };
    // Diagonals are named with the vertical direction first, whatever the order in SDL's constant:
    // RIGHTDOWN becomes "DownRight". A centred hat has no direction in its name. Only "Joy2Hat0Up"
    // is bound, so the other rows expect no action.
    const HatCase hats[] = {
        {2, 0, SDL_HAT_UP, L"Joy2Hat0Up", {L"Up"}},
        {2, 0, SDL_HAT_RIGHTDOWN, L"Joy2Hat0DownRight", {}},
        {2, 0, SDL_HAT_CENTERED, L"Joy2Hat0", {}},
        {0, 2, SDL_HAT_LEFTUP, L"Joy0Hat2UpLeft", {}},
    };
    for (const HatCase& c : hats) {
        SCOPED_TRACE(c.name);
        const SDL_JoyHatEvent hat = hatEvent(c.which, c.hat, c.value).jhat;
        keys.hatActions(hat, actions);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(Keys::hatName(hat), c.name);
    }
}

// keyconfig.txt may name exactly the keys the manager names, with or without a modifier,
// and the joystick inputs; anything else is reported and dropped.
TYPED_TEST_P(KeyManagerBindings, EveryNameTheManagerGivesIsKnownAndNothingElse) {
    using Keys = typename TypeParam::Keys;
    auto& keys = this->keys;
    int named = 0;
    for (int code : TypeParam::keyCodes()) {
        const std::wstring name = Keys::keyName(code);
        // Codes without a name are passed over, as there is nothing to write in the file for them.
        if (name.empty()) continue;
        ++named;
        SCOPED_TRACE(code);
        EXPECT_TRUE(keys.knowsKeyName(name));
        EXPECT_TRUE(keys.knowsKeyName(L"Ctrl-" + name));
        EXPECT_TRUE(keys.knowsKeyName(L"Meta-" + name));
    }
    // Without this count the loop would pass even if no code had a name.
    EXPECT_GT(named, 100);
    // These joystick names are not bound here; being known does not depend on a binding.
    EXPECT_TRUE(keys.knowsKeyName(Keys::axisName(1, 2, 30000)));
    EXPECT_TRUE(keys.knowsKeyName(Keys::hatName(hatEvent(0, 1, SDL_HAT_LEFTDOWN).jhat)));
    // Near misses: a shortened name, wrong case, a modifier without a key, a trailing space, a
    // button without its number. Matching has to be exact.
    for (const wchar_t* typo : {L"Esc", L"escape", L"Q", L"%", L"F16", L"NumPad10", L"Ctrl-", L"Super-q",
                                L"Space ", L"", L"PrintScr", L"Joy0Button"}) {
        // Prints the name in quotes, which makes the empty one and the trailing space visible.
        SCOPED_TRACE(testing::PrintToString(std::wstring(typo)));
        EXPECT_FALSE(keys.knowsKeyName(typo));
    }
}

// A test missing from this list is not run for any backend, and GoogleTest reports it as an error.
REGISTER_TYPED_TEST_SUITE_P(KeyManagerBindings, ModifierStateGivesOneCodeWithMetaHighest,
                            KeyActionsAreLookedUpWithTheModifierPrefix,
                            JoystickEventsAreNamedByJoystickAndInput,
                            EveryNameTheManagerGivesIsKnownAndNothingElse);

}  // namespace key_cases
