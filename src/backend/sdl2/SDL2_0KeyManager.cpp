// SDL2_0KeyManager: the key names SDL 2 spells its own way, and its modifier bits (the
// modifier rule itself is the frame's, shared with SDL 1.2).
#include "backend/sdl2/SDL2_0KeyManager.h"

namespace {

// The keys SDL 2 spells its own way, with their plain names.
struct KeyNameRow {
    int keyCode;
    const wchar_t* name;
};

// clang-format off
constexpr KeyNameRow sdl2KeyNames[] = {
    {SDLK_KP_0,        L"NumPad0"},
    {SDLK_KP_1,        L"NumPad1"},
    {SDLK_KP_2,        L"NumPad2"},
    {SDLK_KP_3,        L"NumPad3"},
    {SDLK_KP_4,        L"NumPad4"},
    {SDLK_KP_5,        L"NumPad5"},
    {SDLK_KP_6,        L"NumPad6"},
    {SDLK_KP_7,        L"NumPad7"},
    {SDLK_KP_8,        L"NumPad8"},
    {SDLK_KP_9,        L"NumPad9"},
    {SDLK_PRINTSCREEN, L"PrintScreen"},
};
// clang-format on

}  // namespace

std::wstring SDL2_0KeyManager::keyName(int keyCode) {
    for (const KeyNameRow& row : sdl2KeyNames)
        if (row.keyCode == keyCode) return row.name;
    return commonKeyName(keyCode);
}

bool SDL2_0KeyManager::spellsOwnKeyName(const std::wstring& name) const {
    for (const KeyNameRow& row : sdl2KeyNames)
        if (name == row.name) return true;
    return false;
}

Modifier SDL2_0KeyManager::modifierCode(int modifierState) {
    return modifierCodeFor(modifierState & KMOD_CTRL, modifierState & KMOD_SHIFT, modifierState & KMOD_ALT,
                           modifierState & KMOD_GUI);
}

void SDL2_0KeyManager::keyActions(const SDL_Keysym& key, std::vector<std::wstring>& actions) const {
    keyCodeActions(key.sym, key.mod, actions);
}
