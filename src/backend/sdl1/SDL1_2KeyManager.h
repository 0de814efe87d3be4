// SDL1_2KeyManager: the names of SDL 1.2 keys and modifiers; joystick names and the action
// lookups are SDLKeyManager's, the same on both SDL versions.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backend/common/SDLKeyManager.h"

class SDL1_2KeyManager : public SDLKeyManager {
public:
    // Loads keyconfig.txt from the save folder.
    SDL1_2KeyManager() = default;
    // Loads the bindings from `configPath`.
    explicit SDL1_2KeyManager(std::wstring configPath) : SDLKeyManager(std::move(configPath)) {}

    // The plain name of a key ("a", "Space", "F1", ...); "" for keys without one.
    static std::wstring keyName(int keyCode);
    // The modifier of a modifier state: the highest held group wins.
    static Modifier modifierCode(int modifierState);

    // The actions of a key: bound to the modifier prefix plus the key's plain name.
    void keyActions(const SDL_keysym& key, std::vector<std::wstring>& actions) const;

    std::wstring plainKeyName(int keyCode) const override { return keyName(keyCode); }
    Modifier modifierCodeOf(int modifierState) const override { return modifierCode(modifierState); }

protected:
    bool spellsOwnKeyName(const std::wstring& name) const override;
};
