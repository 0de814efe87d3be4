// KeyManager: key bindings, keyconfig.txt, and the key and joystick names both backends share.
#include "frame/KeyManager.h"

#include <cwctype>
#include <string_view>
#include <utility>

#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {
const wchar_t* const keyConfigFileName = L"keyconfig.txt";
// Axis positions read as the middle word only at exactly this value, not at 0.
const int axisMiddlePosition = 128;
// Lines of keyconfig.txt with an unknown key name that are named one by one.
const int maxReportedLines = 5;

// The text without the blanks at its ends.
std::wstring trimmed(const std::wstring& text) {
    // Both ends move inward and stop where they meet, so text made only of blanks gives an empty
    // string.
    std::size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Removes `prefix` from the front of `text` when it starts with it.
bool skipPrefix(std::wstring_view& text, std::wstring_view prefix) {
    // substr clamps to the length of the text, so a text shorter than the prefix simply fails to
    // match. On false the text is left untouched, which lets callers try one prefix after another.
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Removes the leading decimal digits of `text`; false when there are none.
bool skipNumber(std::wstring_view& text) {
    // The digits are skipped, never converted, so a number of any length passes without overflow.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
    text.remove_prefix(digits);
    return digits > 0;
}

// The names axisName, buttonInputName and hatInputName give.
bool isJoystickInputName(std::wstring_view name) {
    // The view is a copy, so consuming it piece by piece leaves the caller's name intact. A bare
    // "Joy0" ends up empty here, matches no axis word and is refused.
    if (!skipPrefix(name, L"Joy") || !skipNumber(name)) return false;
    if (skipPrefix(name, L"Button")) return skipNumber(name) && name.empty();
    if (skipPrefix(name, L"Hat")) {
        if (!skipNumber(name)) return false;
        // Each direction is optional, but vertical must come before horizontal, the order
        // hatInputName writes. "Joy0Hat1UpLeft" is used up and accepted; "Joy0Hat1LeftUp" leaves
        // "Up" over and is refused.
        if (!skipPrefix(name, L"Up")) skipPrefix(name, L"Down");
        if (!skipPrefix(name, L"Left")) skipPrefix(name, L"Right");
        return name.empty();
    }
    // These must stay in step with the table in axisName: a word added only there would make
    // checkKeyNames drop bindings that use it.
    static const wchar_t* const axisWords[] = {
        L"Left",         L"Centre", L"Right",   L"Up",     L"Down", L"TriggerLeft", L"TriggerCentre",
        L"TriggerRight", L"Left2",  L"Centre2", L"Right2", L"Up2",  L"Down2"};
    for (const wchar_t* word : axisWords)
        if (name == word) return true;
    return false;
}

}  // namespace

KeyManager::KeyManager() : KeyManager(saveFilePath(keyConfigFileName)) {}

KeyManager::KeyManager(std::wstring configPath) : configFilePath(std::move(configPath)) {
    load();
}

KeyManager::~KeyManager() {
    writeIfNew();
}

bool KeyManager::writeIfNew() {
    // True also stands for having nothing to write; false comes only from a close that reports
    // failure.
    if (!needsSave() || configFilePath.empty()) return true;
    // A file made since (by the player or another program) is theirs and stays.
    if (fileExists(configFilePath)) {
        written = true;
        return true;
    }
    TextFile file(configFilePath);
    file.writeText(savedText());
    written = file.close();
    return written;
}

void KeyManager::load() {
    if (!fileExists(configFilePath)) {
        fileWasMissing = true;
        return;
    }
    TextFile file(configFilePath);
    std::wstring line;
    // readLine returning true ends the loop. The number advances on blank lines too, so a reported
    // line number matches the file.
    for (int number = 1; !file.readLine(line); ++number) {
        if (trimmed(line).empty()) continue;
        // Only the first space separates: "quit Ctrl-Q" gives the action "quit" and the key
        // "Ctrl-Q", and a key may itself contain spaces. A line without a space serves as both
        // action and key.
        std::size_t space = line.find(L' ');
        std::wstring action = space == std::wstring::npos ? line : line.substr(0, space);
        std::wstring key = trimmed(space == std::wstring::npos ? line : line.substr(space + 1));
        // The binding takes copies, so it has to be made before the next statement moves both
        // strings away.
        keyBindings.emplace(key, action);
        fileLines.push_back(FileLine{std::move(key), std::move(action), number});
    }
}

void KeyManager::checkKeyNames() {
    int unknown = 0;
    for (const FileLine& line : fileLines) {
        if (knowsKeyName(line.key)) continue;
        // One key can carry several actions, so only the pair this line produced is removed.
        // Leaving the loop right after the erase is required, because the iterator is no longer
        // valid.
        auto [first, last] = keyBindings.equal_range(line.key);
        for (auto it = first; it != last; ++it) {
            if (it->second == line.action) {
                keyBindings.erase(it);
                break;
            }
        }
        // A file that is not a key file at all would fill the terminal: the first few lines
        // are named, the rest counted.
        if (++unknown <= maxReportedLines)
            Report::say(toUtf8(configFilePath) + " line " + std::to_string(line.number) + ": \"" +
                        toUtf8(line.key) + "\" is not a key name; the line is ignored");
    }
    if (unknown > maxReportedLines)
        Report::say(toUtf8(configFilePath) + ": " + std::to_string(unknown - maxReportedLines) +
                    " more lines name no key and are ignored");
    // With the lines forgotten, a second call finds nothing to check and repeats no message.
    fileLines.clear();
}

bool KeyManager::knowsKeyName(const std::wstring& keyName) const {
    std::wstring_view plain = keyName;
    // At most one modifier is taken off: "Ctrl-Shift-A" leaves "Shift-A" to be judged as the plain
    // name. "Ctrl-" alone leaves nothing and is refused.
    for (Modifier modifier : {Modifier::ctrl, Modifier::shift, Modifier::alt, Modifier::meta})
        if (skipPrefix(plain, modifierPrefix(modifier))) break;
    if (plain.empty()) return false;
    return isJoystickInputName(plain) || knowsPlainKeyName(std::wstring(plain));
}

bool KeyManager::knowsPlainKeyName(const std::wstring&) const {
    // Accepts every name, so with this answer checkKeyNames drops only lines whose key is empty
    // after its modifier.
    return true;
}

void KeyManager::bind(const std::wstring& action, const std::wstring& keyName, bool onlyIfUnbound) {
    if (onlyIfUnbound && !fileWasMissing) {
        // Keyboard and joysticks count apart: a file that moved Escape to another key still
        // gets the gamepad's Back button for it.
        const bool joystick = isJoystickName(keyName);
        // The search also sees bindings added by earlier calls. When a file exists and leaves an
        // action unbound, the first keyboard default offered goes in and a second one for the same
        // action is skipped; without a file both are added.
        for (const auto& [key, boundAction] : keyBindings)
            if (boundAction == action && isJoystickName(key) == joystick) return;
    }
    keyBindings.emplace(keyName, action);
}

bool KeyManager::isJoystickName(const std::wstring& keyName) {
    // Searching backwards from position 0 tests only the start of the name, so "Ctrl-Joy0Button1"
    // counts as a keyboard name.
    return keyName.rfind(L"Joy", 0) == 0;
}

void KeyManager::actionsFor(const std::wstring& keyName, std::vector<std::wstring>& actions) const {
    // Clearing first lets a caller reuse one vector; a key without bindings leaves it empty.
    actions.clear();
    auto [first, last] = keyBindings.equal_range(keyName);
    for (auto it = first; it != last; ++it) actions.push_back(it->second);
}

std::wstring KeyManager::savedText() const {
    std::wstring text;
    // The action goes first because load splits at the first space. An action containing a space
    // would be read back with its tail as part of the key.
    for (const auto& [key, action] : keyBindings) text += action + L" " + key + L"\n";
    return text;
}

std::wstring KeyManager::modifierPrefix(Modifier modifier) {
    switch (modifier) {
        case Modifier::ctrl:
            return L"Ctrl-";
        case Modifier::shift:
            return L"Shift-";
        case Modifier::alt:
            return L"Alt-";
        case Modifier::meta:
            return L"Meta-";
        default:
            return L"";
    }
}

Modifier KeyManager::modifierCodeFor(bool ctrl, bool shift, bool alt, bool meta) {
    // Only one modifier is reported, the first held in this order: Ctrl and Shift together give
    // shift, so such a press cannot match a "Ctrl-" binding.
    if (meta) return Modifier::meta;
    if (alt) return Modifier::alt;
    if (shift) return Modifier::shift;
    if (ctrl) return Modifier::ctrl;
    return Modifier::none;
}

std::wstring KeyManager::axisName(int joystick, int axis, int position) {
    // Rows are axes 0 to 4, columns are below, at and above the middle position. Axes 0 and 1
    // share "Centre", and 3 and 4 share "Centre2", so those names do not tell which axis is at
    // rest.
    static const wchar_t* const words[5][3] = {
        {L"Left", L"Centre", L"Right"},
        {L"Up", L"Centre", L"Down"},
        {L"TriggerLeft", L"TriggerCentre", L"TriggerRight"},
        {L"Left2", L"Centre2", L"Right2"},
        {L"Up2", L"Centre2", L"Down2"},
    };
    std::wstring name = L"Joy" + std::to_wstring(joystick);
    // Guards the table lookup; another axis gives just "Joy" and the number, which
    // isJoystickInputName does not accept.
    if (axis < 0 || axis > 4) return name;
    int word = position < axisMiddlePosition ? 0 : (position == axisMiddlePosition ? 1 : 2);
    return name + words[axis][word];
}

std::wstring KeyManager::buttonInputName(int joystick, int button) {
    return L"Joy" + std::to_wstring(joystick) + L"Button" + std::to_wstring(button);
}

std::wstring KeyManager::hatInputName(int joystick, int hat, bool up, bool down, bool left, bool right) {
    std::wstring name = L"Joy" + std::to_wstring(joystick) + L"Hat" + std::to_wstring(hat);
    // Up wins over down and left over right if both are set. With no direction the name stays
    // "Joy0Hat0", which is still a valid key name.
    if (up)
        name += L"Up";
    else if (down)
        name += L"Down";
    if (left)
        name += L"Left";
    else if (right)
        name += L"Right";
    return name;
}

std::wstring KeyManager::characterKeyName(int code) {
    // Codes 65 to 90 lie between the two ranges and, like 37, give an empty string; 97 gives "a".
    bool character = (code >= 33 && code <= 64 && code != 37) || (code >= 91 && code <= 122);
    return character ? std::wstring(1, static_cast<wchar_t>(code)) : std::wstring();
}
