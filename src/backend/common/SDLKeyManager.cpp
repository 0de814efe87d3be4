// SDLKeyManager: joystick naming and the action lookups both SDL key managers share.
#include "backend/common/SDLKeyManager.h"

std::wstring SDLKeyManager::boundKeyName(int keyCode, int modifierState) const {
    return modifierPrefix(modifierCodeOf(modifierState)) + plainKeyName(keyCode);
}

void SDLKeyManager::keyCodeActions(int keyCode, int modifierState, std::vector<std::wstring>& actions) const {
    actionsFor(boundKeyName(keyCode, modifierState), actions);
}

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
    return hatInputName(event.which, event.hat, event.value & SDL_HAT_UP, event.value & SDL_HAT_DOWN,
                        event.value & SDL_HAT_LEFT, event.value & SDL_HAT_RIGHT);
}
