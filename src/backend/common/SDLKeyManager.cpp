// SDLKeyManager: the key and joystick naming and the action lookups both SDL key managers
// share.
#include "backend/common/SDLKeyManager.h"

std::wstring SDLKeyManager::commonKeyName(int keyCode) {
    switch (keyCode) {
        case SDLK_BACKSPACE:
            return L"Backspace";
        case SDLK_TAB:
            return L"Tab";
        case SDLK_CLEAR:
            return L"Clear";
        case SDLK_RETURN:
            return L"Return";
        case SDLK_PAUSE:
            return L"Pause";
        case SDLK_ESCAPE:
            return L"Escape";
        case SDLK_SPACE:
            return L"Space";
        case SDLK_DELETE:
            return L"Delete";
        case SDLK_KP_PERIOD:
            return L"NumPad.";
        case SDLK_KP_DIVIDE:
            return L"NumPad/";
        case SDLK_KP_MULTIPLY:
            return L"NumPad*";
        case SDLK_KP_MINUS:
            return L"NumPad-";
        case SDLK_KP_PLUS:
            return L"NumPad+";
        case SDLK_KP_ENTER:
            return L"NumPadEnter";
        case SDLK_KP_EQUALS:
            return L"NumPad=";
        case SDLK_UP:
            return L"CursorUp";
        case SDLK_DOWN:
            return L"CursorDown";
        case SDLK_RIGHT:
            return L"CursorRight";
        case SDLK_LEFT:
            return L"CursorLeft";
        case SDLK_INSERT:
            return L"Insert";
        case SDLK_HOME:
            return L"Home";
        case SDLK_END:
            return L"End";
        case SDLK_PAGEUP:
            return L"PageUp";
        case SDLK_PAGEDOWN:
            return L"PageDown";
        case SDLK_HELP:
            return L"Help";
        case SDLK_F1:
            return L"F1";
        case SDLK_F2:
            return L"F2";
        case SDLK_F3:
            return L"F3";
        case SDLK_F4:
            return L"F4";
        case SDLK_F5:
            return L"F5";
        case SDLK_F6:
            return L"F6";
        case SDLK_F7:
            return L"F7";
        case SDLK_F8:
            return L"F8";
        case SDLK_F9:
            return L"F9";
        case SDLK_F10:
            return L"F10";
        case SDLK_F11:
            return L"F11";
        case SDLK_F12:
            return L"F12";
        case SDLK_F13:
            return L"F13";
        case SDLK_F14:
            return L"F14";
        case SDLK_F15:
            return L"F15";
        default:
            return characterKeyName(keyCode);
    }
}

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
