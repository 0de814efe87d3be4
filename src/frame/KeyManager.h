// KeyManager: the bindings from key names to action names, kept in keyconfig.txt.
//
// States never see raw keys: they get an action name ("Action", "P1Up", "Escape", ...) and
// a readable key name. The bindings are loaded from keyconfig.txt in the save folder when
// the manager is made; the game adds its defaults for actions the file leaves unbound; on a
// first run (no file) the bindings are written as soon as the defaults are in (writeIfNew),
// and once more when the manager is destroyed if that write failed.
// A line of the file is "action key"; the key name is what follows the first space, without
// surrounding spaces. checkKeyNames drops the lines whose key name is none the program knows
// (a typo such as "Esc" would bind the action to nothing and keep its default away), each
// reported once on standard error; the file itself is never rewritten.
// The backends derive from it to name their SDL keys and joystick inputs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/Modifier.h"

class KeyManager {
public:
    // Loads keyconfig.txt from the save folder.
    KeyManager();
    // Loads the bindings from `configPath` (tests use a folder of their own).
    explicit KeyManager(std::wstring configPath);
    // Writes the bindings if the file did not exist when the manager was made and they have
    // not been written yet.
    virtual ~KeyManager();
    KeyManager(const KeyManager&) = delete;
    KeyManager& operator=(const KeyManager&) = delete;

    // Binds a key to an action. With `onlyIfUnbound` and a file that existed, the binding
    // is added only when no binding of the same kind (a key, or a joystick input) maps to
    // this action yet; otherwise it is always added.
    void bind(const std::wstring& action, const std::wstring& keyName, bool onlyIfUnbound);
    // True for the name of a joystick input ("Joy0Button7", "Joy1Left", ...).
    static bool isJoystickName(const std::wstring& keyName);
    // Drops every binding read from the file whose key name is not a known key name (see
    // knowsKeyName), with one line on standard error for each of the first five: the file,
    // the line number and the name (and one line that counts the rest). Its action then
    // counts as unbound, so the game's default binding applies. Lines are checked and
    // reported once; later calls do nothing.
    void checkKeyNames();
    // Whether a key name can name an input: an optional modifier prefix ("Ctrl-", ...)
    // before a plain key name the manager knows (knowsPlainKeyName), or a joystick input name
    // ("Joy0Left", "Joy1Button3", "Joy0Hat0UpLeft", ...).
    bool knowsKeyName(const std::wstring& keyName) const;

    // Replaces `actions` by the actions bound to exactly this key, in binding order.
    void actionsFor(const std::wstring& keyName, std::vector<std::wstring>& actions) const;

    // The text keyconfig.txt gets: every binding in key order, "action key\n".
    std::wstring savedText() const;
    // Writes the bindings when the file did not exist when the manager was made and they
    // have not been written yet; false when that write failed (a later call tries again).
    bool writeIfNew();
    // True while the bindings of a missing file are still to be written.
    bool needsSave() const { return fileWasMissing && !written; }
    const std::multimap<std::wstring, std::wstring>& bindings() const { return keyBindings; }

    // The prefix of a modifier: "" for none, else "Ctrl-", "Shift-", "Alt-" or "Meta-".
    static std::wstring modifierPrefix(Modifier modifier);
    // The modifier of the groups held: the highest of Meta, Alt, Shift and Ctrl wins.
    static Modifier modifierCodeFor(bool ctrl, bool shift, bool alt, bool meta);
    // The joystick input names shared by both backends. `position` is the signed 16-bit axis
    // value; 128 is the middle word.
    static std::wstring axisName(int joystick, int axis, int position);
    static std::wstring buttonInputName(int joystick, int button);
    static std::wstring hatInputName(int joystick, int hat, bool up, bool down, bool left, bool right);
    // The one-character names of plain character codes (33 to 64 except 37, 91 to 122);
    // "" for any other code.
    static std::wstring characterKeyName(int code);

protected:
    // Whether `name` (without modifier prefix) is the plain name of one of the keys the
    // manager names. This manager names no keys of its own and takes every name; the
    // backends' managers know their keys.
    virtual bool knowsPlainKeyName(const std::wstring& name) const;

private:
    // One binding as the file gave it.
    struct FileLine {
        std::wstring key;
        std::wstring action;
        int number = 0;  // from 1
    };
    void load();

    std::wstring configFilePath;
    std::multimap<std::wstring, std::wstring> keyBindings;  // key name -> action
    // No keyconfig.txt when the manager was made, and whether its bindings were written since.
    bool fileWasMissing = false;
    bool written = false;
    std::vector<FileLine> fileLines;  // the bindings read from the file, until checked
};
