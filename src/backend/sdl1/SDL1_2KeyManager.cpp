// SDL1_2KeyManager: the key names SDL 1.2 spells its own way, and its modifier bits.
#include "backend/sdl1/SDL1_2KeyManager.h"

std::wstring SDL1_2KeyManager::keyName(int keyCode) {
    // The keypad digits are one run of codes in SDL 1.2.
    if (keyCode >= SDLK_KP0 && keyCode <= SDLK_KP9) return L"NumPad" + std::to_wstring(keyCode - SDLK_KP0);
    if (keyCode == SDLK_PRINT) return L"PrintScreen";
    return commonKeyName(keyCode);
}

bool SDL1_2KeyManager::spellsOwnKeyName(const std::wstring& name) const {
    for (int keyCode = SDLK_KP0; keyCode <= SDLK_KP9; ++keyCode)
        if (name == keyName(keyCode)) return true;
    return name == keyName(SDLK_PRINT);
}

Modifier SDL1_2KeyManager::modifierCode(int modifierState) {
    return modifierCodeFor(modifierState & KMOD_CTRL, modifierState & KMOD_SHIFT, modifierState & KMOD_ALT,
                           modifierState & KMOD_META);
}

void SDL1_2KeyManager::keyActions(const SDL_keysym& key, std::vector<std::wstring>& actions) const {
    keyCodeActions(key.sym, key.mod, actions);
}
