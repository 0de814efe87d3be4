// SDL2_0KeyManager: the key-code names and modifier bits of SDL 2 (the modifier rule itself
// is the frame's, shared with SDL 1.2).
#include "backend/sdl2/SDL2_0KeyManager.h"

std::wstring SDL2_0KeyManager::keyName(int keyCode) {
    switch (keyCode) {
        case SDLK_BACKSPACE:
            return L"Backspace";
        case SDLK_TAB:
            return L"Tab";
        case SDLK_RETURN:
            return L"Return";
        case SDLK_ESCAPE:
            return L"Escape";
        case SDLK_SPACE:
            return L"Space";
        case SDLK_DELETE:
            return L"Delete";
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
        case SDLK_PRINTSCREEN:
            return L"PrintScreen";
        case SDLK_PAUSE:
            return L"Pause";
        case SDLK_INSERT:
            return L"Insert";
        case SDLK_HOME:
            return L"Home";
        case SDLK_PAGEUP:
            return L"PageUp";
        case SDLK_END:
            return L"End";
        case SDLK_PAGEDOWN:
            return L"PageDown";
        case SDLK_RIGHT:
            return L"CursorRight";
        case SDLK_LEFT:
            return L"CursorLeft";
        case SDLK_DOWN:
            return L"CursorDown";
        case SDLK_UP:
            return L"CursorUp";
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
        case SDLK_KP_0:
            return L"NumPad0";
        case SDLK_KP_1:
            return L"NumPad1";
        case SDLK_KP_2:
            return L"NumPad2";
        case SDLK_KP_3:
            return L"NumPad3";
        case SDLK_KP_4:
            return L"NumPad4";
        case SDLK_KP_5:
            return L"NumPad5";
        case SDLK_KP_6:
            return L"NumPad6";
        case SDLK_KP_7:
            return L"NumPad7";
        case SDLK_KP_8:
            return L"NumPad8";
        case SDLK_KP_9:
            return L"NumPad9";
        case SDLK_KP_PERIOD:
            return L"NumPad.";
        case SDLK_KP_EQUALS:
            return L"NumPad=";
        case SDLK_HELP:
            return L"Help";
        case SDLK_CLEAR:
            return L"Clear";
        default:
            return characterKeyName(keyCode);
    }
}

int SDL2_0KeyManager::modifierCode(int modifierState) {
    return modifierCodeFor(modifierState & KMOD_CTRL, modifierState & KMOD_SHIFT, modifierState & KMOD_ALT,
                           modifierState & KMOD_GUI);
}

void SDL2_0KeyManager::keyActions(const SDL_Keysym& key, std::vector<std::wstring>& actions) const {
    keyCodeActions(key.sym, key.mod, actions);
}
