// SDL2_0KeyManager: the key names SDL 2 spells its own way, and its modifier bits (the
// modifier rule itself is the frame's, shared with SDL 1.2).
#include "backend/sdl2/SDL2_0KeyManager.h"

std::wstring SDL2_0KeyManager::keyName(int keyCode) {
    switch (keyCode) {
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
        case SDLK_PRINTSCREEN:
            return L"PrintScreen";
        default:
            return commonKeyName(keyCode);
    }
}

Modifier SDL2_0KeyManager::modifierCode(int modifierState) {
    return modifierCodeFor(modifierState & KMOD_CTRL, modifierState & KMOD_SHIFT, modifierState & KMOD_ALT,
                           modifierState & KMOD_GUI);
}

void SDL2_0KeyManager::keyActions(const SDL_Keysym& key, std::vector<std::wstring>& actions) const {
    keyCodeActions(key.sym, key.mod, actions);
}
