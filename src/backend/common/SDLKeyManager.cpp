// SDLKeyManager: the key and joystick naming and the action lookups both SDL key managers
// share.
#include "backend/common/SDLKeyManager.h"

namespace {

// One key and its plain name.
struct KeyNameRow {
    int keyCode;
    const wchar_t* name;
};

// The keys whose SDLK_ constants both SDL versions spell alike. (The character keys are
// named by their code; the keypad digits and Print Screen each backend names itself.)
// clang-format off
constexpr KeyNameRow commonKeyNames[] = {
    {SDLK_BACKSPACE,   L"Backspace"},
    {SDLK_TAB,         L"Tab"},
    {SDLK_CLEAR,       L"Clear"},
    {SDLK_RETURN,      L"Return"},
    {SDLK_PAUSE,       L"Pause"},
    {SDLK_ESCAPE,      L"Escape"},
    {SDLK_SPACE,       L"Space"},
    {SDLK_DELETE,      L"Delete"},
    {SDLK_KP_PERIOD,   L"NumPad."},
    {SDLK_KP_DIVIDE,   L"NumPad/"},
    {SDLK_KP_MULTIPLY, L"NumPad*"},
    {SDLK_KP_MINUS,    L"NumPad-"},
    {SDLK_KP_PLUS,     L"NumPad+"},
    {SDLK_KP_ENTER,    L"NumPadEnter"},
    {SDLK_KP_EQUALS,   L"NumPad="},
    {SDLK_UP,          L"CursorUp"},
    {SDLK_DOWN,        L"CursorDown"},
    {SDLK_RIGHT,       L"CursorRight"},
    {SDLK_LEFT,        L"CursorLeft"},
    {SDLK_INSERT,      L"Insert"},
    {SDLK_HOME,        L"Home"},
    {SDLK_END,         L"End"},
    {SDLK_PAGEUP,      L"PageUp"},
    {SDLK_PAGEDOWN,    L"PageDown"},
    {SDLK_HELP,        L"Help"},
    {SDLK_F1,          L"F1"},
    {SDLK_F2,          L"F2"},
    {SDLK_F3,          L"F3"},
    {SDLK_F4,          L"F4"},
    {SDLK_F5,          L"F5"},
    {SDLK_F6,          L"F6"},
    {SDLK_F7,          L"F7"},
    {SDLK_F8,          L"F8"},
    {SDLK_F9,          L"F9"},
    {SDLK_F10,         L"F10"},
    {SDLK_F11,         L"F11"},
    {SDLK_F12,         L"F12"},
    {SDLK_F13,         L"F13"},
    {SDLK_F14,         L"F14"},
    {SDLK_F15,         L"F15"},
};
// clang-format on

}  // namespace

// Searches the table from the top and returns the first row with this code; the fixed names
// therefore win over characterKeyName, which is asked only about codes the table lacks.
std::wstring SDLKeyManager::commonKeyName(int keyCode) {
    for (const KeyNameRow& row : commonKeyNames)
        if (row.keyCode == keyCode) return row.name;
    return characterKeyName(keyCode);
}

bool SDLKeyManager::knowsPlainKeyName(const std::wstring& name) const {
    for (const KeyNameRow& row : commonKeyNames)
        if (name == row.name) return true;
    // A single character is tried as a key code and accepted only if characterKeyName gives back
    // exactly the same text, so a character whose key goes by another name does not pass here. The
    // size test comes first and keeps name[0] off an empty name, which falls through to the
    // backend's check.
    if (name.size() == 1 && characterKeyName(static_cast<int>(name[0])) == name) return true;
    return spellsOwnKeyName(name);
}

// The backend supplies both halves through its virtuals: modifierCodeOf turns SDL's modifier bits
// into a Modifier for the prefix, and plainKeyName names the key. keyCodeActions looks actions up
// under this same text, so a change in its spelling changes which bindings match.
std::wstring SDLKeyManager::boundKeyName(int keyCode, int modifierState) const {
    return modifierPrefix(modifierCodeOf(modifierState)) + plainKeyName(keyCode);
}

void SDLKeyManager::keyCodeActions(int keyCode, int modifierState, std::vector<std::wstring>& actions) const {
    actionsFor(boundKeyName(keyCode, modifierState), actions);
}

// Joystick input is looked up by name alone, with no modifier prefix, unlike keys. The axis
// position goes into the name as well, so one axis can stand for different inputs.
void SDLKeyManager::axisActions(const SDL_JoyAxisEvent& event, std::vector<std::wstring>& actions) const {
    actionsFor(axisName(event.which, event.axis, event.value), actions);
}

void SDLKeyManager::buttonActions(const SDL_JoyButtonEvent& event, std::vector<std::wstring>& actions) const {
    actionsFor(buttonName(event), actions);
}

void SDLKeyManager::hatActions(const SDL_JoyHatEvent& event, std::vector<std::wstring>& actions) const {
    actionsFor(hatName(event), actions);
}

std::wstring SDLKeyManager::buttonName(const SDL_JoyButtonEvent& event) {
    return buttonInputName(event.which, event.button);
}

std::wstring SDLKeyManager::hatName(const SDL_JoyHatEvent& event) {
    // The hat's value is a set of direction bits, so each is tested separately. A diagonal sets
    // two: up (1) and right (2) arrive together as 3, and both tests are nonzero. A centred hat is
    // 0 and passes none.
    return hatInputName(event.which, event.hat, event.value & SDL_HAT_UP, event.value & SDL_HAT_DOWN,
                        event.value & SDL_HAT_LEFT, event.value & SDL_HAT_RIGHT);
}
