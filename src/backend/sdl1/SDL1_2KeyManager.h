// SDL1_2KeyManager: the names of SDL 1.2 keys, modifiers and joystick inputs, and the
// actions bound to an SDL 1.2 event.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frame/KeyManager.h"

class SDL1_2KeyManager : public KeyManager {
public:
    // Loads keyconfig.txt from the save folder.
    SDL1_2KeyManager() = default;
    // Loads the bindings from `configPath`.
    explicit SDL1_2KeyManager(std::wstring configPath) : KeyManager(std::move(configPath)) {}

    // The plain name of a key ("a", "Space", "F1", ...); "" for keys without one.
    static std::wstring keyName(int keyCode);
    // 0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Meta; the highest held group wins.
    static int modifierCode(int modifierState);

    // The actions of a key: bound to the modifier prefix plus the key's plain name.
    void keyActions(const SDL_keysym& key, std::vector<std::wstring>& actions) const;
    void axisActions(const SDL_JoyAxisEvent& event, std::vector<std::wstring>& actions) const;
    void buttonActions(const SDL_JoyButtonEvent& event, std::vector<std::wstring>& actions) const;
    void hatActions(const SDL_JoyHatEvent& event, std::vector<std::wstring>& actions) const;
    // The names the state gets as the key name of a joystick button or hat.
    static std::wstring buttonName(const SDL_JoyButtonEvent& event);
    static std::wstring hatName(const SDL_JoyHatEvent& event);
};
