// SDL1_2KeyManager: the key-code names and modifier bits of SDL 1.2.
#include "backend/sdl1/SDL1_2KeyManager.h"

std::wstring SDL1_2KeyManager::keyName(int keyCode) {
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
        case SDLK_PRINT:
            return L"PrintScreen";
        default:
            break;
    }
    if (keyCode >= SDLK_KP0 && keyCode <= SDLK_KP9) return L"NumPad" + std::to_wstring(keyCode - SDLK_KP0);
    if (keyCode >= SDLK_F1 && keyCode <= SDLK_F15) return L"F" + std::to_wstring(keyCode - SDLK_F1 + 1);
    return characterKeyName(keyCode);
}

int SDL1_2KeyManager::modifierCode(int modifierState) {
    return modifierCodeFor(modifierState & KMOD_CTRL, modifierState & KMOD_SHIFT, modifierState & KMOD_ALT,
                           modifierState & KMOD_META);
}

void SDL1_2KeyManager::keyActions(const SDL_keysym& key, std::vector<std::wstring>& actions) const {
    keyCodeActions(key.sym, key.mod, actions);
}
