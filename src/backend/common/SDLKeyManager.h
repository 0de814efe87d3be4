// SDLKeyManager: the part of the SDL key managers that reads the same on SDL 1.2 and SDL 2:
// the names of the keys whose SDLK_ constants both spell alike, the names and actions of
// joystick axes, buttons and hats (whose event records have the same fields on both), and
// the lookup of a key's actions from its code and modifier state.
//
// Each backend derives from it with what its SDL version really changes: the names of the
// keys it spells its own way (the keypad digits, Print Screen) and the modifier bits it
// reads (Meta on SDL 1.2, GUI on SDL 2).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frame/KeyManager.h"

class SDLKeyManager : public KeyManager {
public:
    // The backend's naming of key codes and modifier states, as its keyName and
    // modifierCode give them.
    virtual std::wstring plainKeyName(int keyCode) const = 0;
    virtual Modifier modifierCodeOf(int modifierState) const = 0;

    // The plain names of the keys whose SDLK_ constants both SDL versions spell alike
    // ("Space", "CursorUp", "F1", "NumPadEnter", ...) and of the character keys; "" for
    // any other code. Each backend's keyName ends here.
    static std::wstring commonKeyName(int keyCode);
    // The name a key is bound under: the modifier prefix plus the key's plain name.
    std::wstring boundKeyName(int keyCode, int modifierState) const;
    // The actions of a key event's code and modifier state.
    void keyCodeActions(int keyCode, int modifierState, std::vector<std::wstring>& actions) const;
    void axisActions(const SDL_JoyAxisEvent& event, std::vector<std::wstring>& actions) const;
    void buttonActions(const SDL_JoyButtonEvent& event, std::vector<std::wstring>& actions) const;
    void hatActions(const SDL_JoyHatEvent& event, std::vector<std::wstring>& actions) const;
    // The names the state gets as the key name of a joystick button or hat.
    static std::wstring buttonName(const SDL_JoyButtonEvent& event);
    static std::wstring hatName(const SDL_JoyHatEvent& event);

protected:
    // The common names, the character names and the backend's own (spellsOwnKeyName).
    bool knowsPlainKeyName(const std::wstring& name) const override;
    // Whether `name` is one of the names the backend gives keys of its own spelling.
    virtual bool spellsOwnKeyName(const std::wstring& name) const = 0;

    // Loads keyconfig.txt from the save folder.
    SDLKeyManager() = default;
    // Loads the bindings from `configPath`.
    explicit SDLKeyManager(std::wstring configPath) : KeyManager(std::move(configPath)) {}
};
