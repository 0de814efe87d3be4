// Tests of the key bindings: keyconfig.txt load rules, the rule for default bindings, the
// save order, and the key and joystick names both backends share.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>

#include "frame/KeyManager.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The KeyManagerTest cases run a KeyManager against a keyconfig.txt in a temporary folder, then
// check its bindings through actionsFor or the bytes left on disk. The order matters: a file must
// be in place before the manager is constructed, checkKeyNames comes before the defaults, and a
// manager that still needs a save writes when it is destroyed. Tests of that last write therefore
// keep the manager in an inner block and read the file after it. The KeyNames cases use no file
// and call static naming functions. The mark below begins a file the manager writes, and a loaded
// file may have it or not.
const std::string bom = "\xEF\xBB\xBF";

// The game's default bindings, in the order the game adds them.
void bindDefaults(KeyManager& keys) {
    keys.bind(L"P1Up", L"CursorUp", true);
    keys.bind(L"P1Left", L"CursorLeft", true);
    keys.bind(L"P1Right", L"CursorRight", true);
    keys.bind(L"P1Down", L"CursorDown", true);
    keys.bind(L"Escape", L"Escape", true);
    keys.bind(L"Action", L"Space", true);
    // A second default for the same action is admitted beside Space, because the flag compares
    // with what the file bound and not with defaults added a moment earlier. On a first run both
    // keys trigger Action; with "Action Return" in the file neither does.
    keys.bind(L"Action", L"z", true);
}

// The vector starts with a stale entry, so a test fails if actionsFor appends to its output or
// leaves it alone for a key without bindings.
std::vector<std::wstring> actionsOf(const KeyManager& keys, const std::wstring& key) {
    std::vector<std::wstring> actions{L"stale"};
    keys.actionsFor(key, actions);
    return actions;
}

using Actions = std::vector<std::wstring>;

class KeyManagerTest : public ::testing::Test {
protected:
    // The Tundrelix folder does not exist until writeFile or the manager's own write makes it, so
    // the first-run tests also cover creating the folder.
    fs::path path() const { return folder.path() / "Tundrelix" / "keyconfig.txt"; }
    void writeFile(const std::string& bytes) {
        fs::create_directories(path().parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before a test constructs its manager. Earlier content is replaced.
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    // As a fixture member it outlives the managers that tests hold as locals, so a write from a
    // manager's destructor still has its folder.
    TemporaryFolder folder;
};

TEST_F(KeyManagerTest, FirstRunWritesTheDefaultsInKeyOrder) {
    {
        KeyManager keys(path().wstring());
        EXPECT_TRUE(keys.needsSave());
        bindDefaults(keys);
        EXPECT_EQ(actionsOf(keys, L"z"), Actions{L"Action"});
        EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
    }
    // The lines are sorted by key name, not by action or by order of binding: P1Down was bound
    // fourth but comes first, as CursorDown sorts before CursorLeft. Capitals sort before small
    // letters, which puts z last.
    EXPECT_EQ(fileBytes(path()),
              bom +
                  "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\nP1Up CursorUp\n"
                  "Escape Escape\nAction Space\nAction z\n");
}

TEST_F(KeyManagerTest, AMissingFileIsWrittenAsSoonAsTheDefaultsAreInAndNotAgain) {
    const std::string defaults = bom +
                                 "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\nP1Up CursorUp\n"
                                 "Escape Escape\nAction Space\nAction z\n";
    {
        KeyManager keys(path().wstring());
        bindDefaults(keys);
        EXPECT_TRUE(keys.writeIfNew());
        // Written while the manager lives: a program killed now keeps its bindings.
        EXPECT_EQ(fileBytes(path()), defaults);
        // A successful write settles the save, so the destructor has nothing left to write and
        // cannot overwrite the edit made below.
        EXPECT_FALSE(keys.needsSave());
        // The player edits the fresh file while the program runs; the exit leaves it.
        writeFile("Escape q\n");
        // The result is true although nothing is written this time: it tells that no save is
        // outstanding, not that bytes went out.
        EXPECT_TRUE(keys.writeIfNew());
    }
    EXPECT_EQ(fileBytes(path()), "Escape q\n");
}

TEST_F(KeyManagerTest, AFirstWriteThatFailedIsTriedAgainWhenTheManagerGoes) {
    // A file stands where the save folder should be.
    std::ofstream(path().parent_path()) << "in the way";
    {
        KeyManager keys(path().wstring());
        bindDefaults(keys);
        EXPECT_FALSE(keys.writeIfNew());
        // The failure keeps the save pending, which is what makes the destructor try again.
        EXPECT_TRUE(keys.needsSave());
        // With the blocking file gone while the manager still lives, the destructor's attempt can
        // create the folder and succeed.
        fs::remove(path().parent_path());
    }
    // The 21 bytes are 3 for the mark and 18 for the first line with its line feed, enough to show
    // that the write happened and starts in key order.
    EXPECT_EQ(fileBytes(path()).substr(0, 21), bom + "P1Down CursorDown\n");
}

TEST_F(KeyManagerTest, AFileAnotherProgramMadeMeanwhileIsLeftAlone) {
    KeyManager keys(path().wstring());
    bindDefaults(keys);
    // The manager found no file when it was constructed and so still wants to save; the file
    // appears only now.
    writeFile("Action Return\n");
    // An existing file counts as success and cancels the pending save, so neither this call nor
    // the destructor replaces the other program's bindings.
    EXPECT_TRUE(keys.writeIfNew());
    EXPECT_FALSE(keys.needsSave());
    EXPECT_EQ(fileBytes(path()), "Action Return\n");
}

TEST_F(KeyManagerTest, AnExistingFileIsNeverRewritten) {
    const std::string file = "Action Return\n";
    writeFile(file);
    {
        KeyManager keys(path().wstring());
        // Whether to save is settled by the file's existence alone. The defaults added next for
        // actions the file lacks, such as P1Up, do not bring a save about.
        EXPECT_FALSE(keys.needsSave());
        bindDefaults(keys);
    }
    EXPECT_EQ(fileBytes(path()), file);
}

TEST_F(KeyManagerTest, DefaultsAreAddedOnlyForActionsTheFileLeavesUnbound) {
    writeFile(bom + "Action Return\n");
    KeyManager keys(path().wstring());
    bindDefaults(keys);
    EXPECT_EQ(actionsOf(keys, L"Return"), Actions{L"Action"});
    // One line for Action in the file shuts out both of its defaults, Space and z, while P1Up and
    // Escape, which the file does not mention, get theirs.
    EXPECT_EQ(actionsOf(keys, L"Space"), Actions{});
    EXPECT_EQ(actionsOf(keys, L"z"), Actions{});
    EXPECT_EQ(actionsOf(keys, L"CursorUp"), Actions{L"P1Up"});
    EXPECT_EQ(actionsOf(keys, L"Escape"), Actions{L"Escape"});
    // Without the flag a binding is always added.
    keys.bind(L"Action", L"Space", false);
    EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
}

TEST_F(KeyManagerTest, KeysAndJoystickInputsAreDefaultsApart) {
    // A file written before the gamepad had bindings, with Escape moved to q: the pad's Back
    // still gets Escape, and the keyboard's Escape stays unbound as the file says. A file
    // that binds a joystick input already keeps it alone.
    writeFile(bom + "Escape q\nPause Joy0Button9\n");
    KeyManager keys(path().wstring());
    struct Row {
        const wchar_t* action;
        const wchar_t* key;
        // Whether the default should take effect, given the two lines in the file.
        bool added;
    };
    // The file's "Escape q" is a keyboard binding, so it blocks the Escape key but not
    // Joy0Button6. "Pause Joy0Button9" is a joystick binding, so it blocks Joy0Button7 but not p.
    // Confirm is not in the file, so its default goes in.
    const Row table[] = {
        {L"Escape", L"Escape", false},     {L"Escape", L"Joy0Button6", true},  {L"Pause", L"p", true},
        {L"Pause", L"Joy0Button7", false}, {L"Confirm", L"Joy0Button0", true},
    };
    // All rows are bound before the first is checked, so a later default that disturbed an earlier
    // one would show.
    for (const Row& row : table) keys.bind(row.action, row.key, true);
    for (const Row& row : table) {
        // The key names in the table are plain ASCII, so narrowing them character by character
        // loses nothing.
        SCOPED_TRACE(std::string(row.key, row.key + std::wcslen(row.key)));
        EXPECT_EQ(actionsOf(keys, row.key), row.added ? Actions{row.action} : Actions{});
    }
    EXPECT_EQ(actionsOf(keys, L"q"), Actions{L"Escape"});
    EXPECT_TRUE(KeyManager::isJoystickName(L"Joy12Hat0Up"));
    EXPECT_FALSE(KeyManager::isJoystickName(L"j"));
}

TEST_F(KeyManagerTest, FileLinesBecomeBindingsInFileOrder) {
    writeFile(
        "Fire Space\n"
        "Jump Space\n"
        "Lonely\n"                   // no space: action and key are both the line
        "Menu Ctrl-m extra words\n"  // the key runs to the end of the line
        "\n"                         // an empty line binds nothing
        "Pause  p \n"                // blanks around the key name are not part of it
        "Action Joy0Button0");       // a last line without a line feed counts
    KeyManager keys(path().wstring());
    // Several actions may share a key, and they come back in the order of their lines.
    EXPECT_EQ(actionsOf(keys, L"Space"), (Actions{L"Fire", L"Jump"}));
    EXPECT_EQ(actionsOf(keys, L"Lonely"), Actions{L"Lonely"});
    // The line is split at its first space only, so later spaces belong to the key name.
    EXPECT_EQ(actionsOf(keys, L"Ctrl-m extra words"), Actions{L"Menu"});
    EXPECT_EQ(actionsOf(keys, L""), Actions{});
    // After the split at the first space the rest is " p ", and the blanks on both sides are
    // dropped.
    EXPECT_EQ(actionsOf(keys, L"p"), Actions{L"Pause"});
    EXPECT_EQ(actionsOf(keys, L"Joy0Button0"), Actions{L"Action"});
    EXPECT_EQ(actionsOf(keys, L"Unbound"), Actions{});
}

TEST_F(KeyManagerTest, AHandEditedFileWithCrLfLineEndsBindsTheSameAndStaysAsItWas) {
    const std::string file = bom + "Escape q\r\nAction Return\r\n";
    writeFile(file);
    {
        KeyManager keys(path().wstring());
        bindDefaults(keys);
        EXPECT_EQ(actionsOf(keys, L"q"), Actions{L"Escape"});
        EXPECT_EQ(actionsOf(keys, L"Return"), Actions{L"Action"});
        // The carriage return must go with the line feed; left in the name it would make a key
        // that no lookup for q finds.
        EXPECT_EQ(actionsOf(keys, L"q\r"), Actions{});
        EXPECT_EQ(actionsOf(keys, L"Escape"), Actions{});  // "Escape" is bound already
    }
    EXPECT_EQ(fileBytes(path()), file);
}

TEST_F(KeyManagerTest, SavedTextKeepsEqualKeysInBindingOrder) {
    KeyManager keys(path().wstring());
    keys.bind(L"Second", L"b", false);
    keys.bind(L"Zed", L"a", false);
    keys.bind(L"Alpha", L"a", false);
    // Key a comes before b although b was bound first. The two bindings of a stay in binding
    // order, Zed before Alpha, so the sort must be stable and must not compare actions. The text
    // has no byte-order mark; that is added when the file is written.
    EXPECT_EQ(keys.savedText(), L"Zed a\nAlpha a\nSecond b\n");
}

TEST_F(KeyManagerTest, HostileFilesLoadWithoutTrouble) {
    std::string binary;
    // The factor is odd, so each run of 256 steps yields each byte value once, zero bytes, line
    // feeds and invalid UTF-8 among them. The largest product is about 396 million, which fits an
    // int.
    for (int i = 0; i < 50000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    // A 4 MiB key name, built in place: g++ 12 at -O1 mistakes a temporary of that size
    // copied into the array for an overrun of the array.
    std::string longKey(4 * 1024 * 1024, 'k');
    longKey += " Space\nAction z\n";
    const std::string files[] = {longKey, binary};
    for (const std::string& file : files) {
        writeFile(file);
        KeyManager keys(path().wstring());
        bindDefaults(keys);
        // Even a file without one usable line counts as the player's file and is not replaced by
        // the defaults.
        EXPECT_FALSE(keys.needsSave());
    }
    // Both rounds use the same path, so the second file is the one left, and it must be unchanged
    // after its manager is gone.
    EXPECT_EQ(fileBytes(path()), binary);
}

TEST_F(KeyManagerTest, UnreadableFileGivesOnlyTheAdmittedDefaultsAndIsLeftAlone) {
    fs::create_directories(path());  // a folder named keyconfig.txt
    {
        KeyManager keys(path().wstring());
        bindDefaults(keys);
        EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
    }
    // The destructor must not put a file in the folder's place.
    EXPECT_TRUE(fs::is_directory(path()));
}

// A manager that knows a few plain key names, as a backend's knows its keys.
class FewKeysManager : public KeyManager {
public:
    using KeyManager::KeyManager;

protected:
    // The comparison is exact and case-sensitive, so "Q" and "escape" are unknown. The list holds
    // no modifier prefixes, yet "Ctrl-q" is accepted in the tests below: the base class takes one
    // prefix off before it asks here. "Ctrl-Shift-q" is refused because a second prefix remains.
    bool knowsPlainKeyName(const std::wstring& name) const override {
        for (const wchar_t* known : {L"Escape", L"q", L"Space", L"z", L"CursorUp", L"CursorDown",
                                     L"CursorLeft", L"CursorRight", L"F1"})
            if (name == known) return true;
        return false;
    }
};

// A line whose key name no input has is reported (file, line, name) and binds nothing, so
// the action keeps its default; the file stays as the player wrote it.
TEST_F(KeyManagerTest, ALineNamingNoKeyIsReportedAndLeavesTheDefaultInPlace) {
    struct Case {
        const char* line;
        const char* reported;   // the name in the report; nullptr: no report
        Actions onEscape, onQ;  // after the game's defaults
    };
    // "Escape Ctrl-q" is a valid keyboard binding, so it keeps the default away while neither
    // plain key carries the action; both lists are empty. Among the joystick names the numbers are
    // required, a hat without a direction is valid, and the vertical direction comes first: UpLeft
    // is a name, LeftUp is not.
    const Case cases[] = {
        {"Escape Esc", "Esc", {L"Escape"}, {}},
        {"Escape Q", "Q", {L"Escape"}, {}},
        {"Escape escape", "escape", {L"Escape"}, {}},
        {"Escape q ", nullptr, {}, {L"Escape"}},
        {"Escape  q", nullptr, {}, {L"Escape"}},
        {"Escape \tq\t", nullptr, {}, {L"Escape"}},
        {"Escape Ctrl-q", nullptr, {}, {}},
        {"Escape Ctrl-", "Ctrl-", {L"Escape"}, {}},
        {"Escape Hyper-q", "Hyper-q", {L"Escape"}, {}},
        {"Escape Ctrl-Shift-q", "Ctrl-Shift-q", {L"Escape"}, {}},
        {"Escape ", "", {L"Escape"}, {}},
        // A joystick input binds the action for joysticks only: the key default still comes.
        {"Escape Joy0Button3", nullptr, {L"Escape"}, {}},
        {"Escape Joy12Hat1UpLeft", nullptr, {L"Escape"}, {}},
        {"Escape Joy0Hat0", nullptr, {L"Escape"}, {}},
        {"Escape Joy1TriggerRight", nullptr, {L"Escape"}, {}},
        {"Escape Joy0Down2", nullptr, {L"Escape"}, {}},
        {"Escape Joy0Button", "Joy0Button", {L"Escape"}, {}},
        {"Escape JoyLeft", "JoyLeft", {L"Escape"}, {}},
        {"Escape Joy0Sideways", "Joy0Sideways", {L"Escape"}, {}},
        {"Escape Joy0Hat0LeftUp", "Joy0Hat0LeftUp", {L"Escape"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The good line in front puts the tested line at number 2 and shows that a bad line does
        // not take its neighbours with it.
        const std::string file = std::string("Action Space\n") + c.line + "\n";
        writeFile(file);
        testing::internal::CaptureStderr();
        {
            FewKeysManager keys(path().wstring());
            // This has to be a call after construction, since a virtual call inside KeyManager's
            // constructor would not reach the override in FewKeysManager. It also has to precede
            // bindDefaults, so that the action of an ignored line counts as unbound when its
            // default is offered.
            keys.checkKeyNames();
            keys.checkKeyNames();  // reported once
            bindDefaults(keys);
            EXPECT_EQ(actionsOf(keys, L"Escape"), c.onEscape);
            EXPECT_EQ(actionsOf(keys, L"q"), c.onQ);
            EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
        }
        // The capture spans the manager's whole life, so output from loading or from the
        // destructor would fail the comparison too.
        const std::string report = testing::internal::GetCapturedStderr();
        // The pointer is tested, not the text: "Escape " is reported with an empty name, whereas
        // nullptr means that no report is expected.
        if (c.reported)
            EXPECT_EQ(report, "Tundrelix: " + path().string() + " line 2: \"" + c.reported +
                                  "\" is not a key name; the line is ignored\n");
        else
            EXPECT_EQ(report, "");
        EXPECT_EQ(fileBytes(path()), file);
    }
}

TEST_F(KeyManagerTest, EveryUnknownKeyNameIsReportedWithItsOwnLineNumber) {
    writeFile("Escape Esc\n\nAction Space\nAction Spacebar\nP1Up F1\n");
    testing::internal::CaptureStderr();
    FewKeysManager keys(path().wstring());
    keys.checkKeyNames();
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string where = "Tundrelix: " + path().string();
    EXPECT_EQ(report, where + " line 1: \"Esc\" is not a key name; the line is ignored\n" + where +
                          " line 4: \"Spacebar\" is not a key name; the line is ignored\n");
    EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
    EXPECT_EQ(actionsOf(keys, L"F1"), Actions{L"P1Up"});
    EXPECT_EQ(actionsOf(keys, L"Esc"), Actions{});
}

TEST_F(KeyManagerTest, AFileOfManyUnknownNamesNamesTheFirstFiveAndCountsTheRest) {
    std::string file;
    for (int i = 1; i <= 1000; ++i) file += "Action Key" + std::to_string(i) + "\n";
    writeFile(file + "Action Space\n");
    testing::internal::CaptureStderr();
    FewKeysManager keys(path().wstring());
    keys.checkKeyNames();
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string where = "Tundrelix: " + path().string();
    std::string expected;
    for (int i = 1; i <= 5; ++i)
        expected += where + " line " + std::to_string(i) + ": \"Key" + std::to_string(i) +
                    "\" is not a key name; the line is ignored\n";
    // Of the 1000 unknown names 5 are printed one by one, leaving 995 for the closing line, so a
    // file full of junk cannot flood standard error.
    EXPECT_EQ(report, expected + where + ": 995 more lines name no key and are ignored\n");
    // Only the last line, "Action Space", survives; no defaults were added in this test.
    EXPECT_EQ(keys.bindings().size(), 1u);
    EXPECT_EQ(actionsOf(keys, L"Space"), Actions{L"Action"});
}

TEST(KeyNames, ModifierCodeTakesTheHighestHeldGroup) {
    struct Case {
        bool ctrl, shift, alt, meta;
        int code;
        std::wstring prefix;
    };
    // Modifiers are not combined. The highest code held wins, in the order Ctrl 1, Shift 2, Alt 3,
    // Meta 4, so Ctrl, Shift and Alt together give 3 and the prefix "Alt-".
    const Case cases[] = {
        {false, false, false, false, 0, L""},      {true, false, false, false, 1, L"Ctrl-"},
        {false, true, false, false, 2, L"Shift-"}, {true, true, false, false, 2, L"Shift-"},
        {false, false, true, false, 3, L"Alt-"},   {true, true, true, false, 3, L"Alt-"},
        {false, false, false, true, 4, L"Meta-"},  {true, true, true, true, 4, L"Meta-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ctrl << c.shift << c.alt << c.meta);
        const Modifier code = KeyManager::modifierCodeFor(c.ctrl, c.shift, c.alt, c.meta);
        EXPECT_EQ(static_cast<int>(code), c.code);
        EXPECT_EQ(KeyManager::modifierPrefix(code), c.prefix);
    }
}

TEST(KeyNames, AxesReadTheirMiddleWordAt128NotAtZero) {
    struct Case {
        int joystick, axis, position;
        std::wstring name;
    };
    // The middle word applies at exactly 128: 127 is Left and 129 is Right, so an axis at 0
    // already reads as Left or Up. Axes 0 and 3 are horizontal, 1 and 4 vertical, and the names of
    // 3 and 4 end in 2 to keep them apart from the first pair. Axis 2 is the trigger, and the
    // higher axes tested give the joystick's name alone.
    const Case cases[] = {
        {0, 0, -32768, L"Joy0Left"},
        {0, 0, 0, L"Joy0Left"},
        {0, 0, 127, L"Joy0Left"},
        {0, 0, 128, L"Joy0Centre"},
        {0, 0, 129, L"Joy0Right"},
        {0, 0, 32767, L"Joy0Right"},
        {1, 1, 0, L"Joy1Up"},
        {1, 1, 128, L"Joy1Centre"},
        {1, 1, 5000, L"Joy1Down"},
        {2, 2, 0, L"Joy2TriggerLeft"},
        {2, 2, 128, L"Joy2TriggerCentre"},
        {2, 2, 200, L"Joy2TriggerRight"},
        {0, 3, 0, L"Joy0Left2"},
        {0, 3, 128, L"Joy0Centre2"},
        {0, 3, 900, L"Joy0Right2"},
        {0, 4, -5, L"Joy0Up2"},
        {0, 4, 128, L"Joy0Centre2"},
        {0, 4, 129, L"Joy0Down2"},
        {12, 5, 0, L"Joy12"},
        {3, 9, 30000, L"Joy3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(KeyManager::axisName(c.joystick, c.axis, c.position), c.name);
    }
}

TEST(KeyNames, ButtonsAndHatsNameTheirJoystickAndPosition) {
    EXPECT_EQ(KeyManager::buttonInputName(0, 0), L"Joy0Button0");
    EXPECT_EQ(KeyManager::buttonInputName(10, 15), L"Joy10Button15");
    struct Case {
        bool up, down, left, right;
        std::wstring name;
    };
    // The vertical word precedes the horizontal one. When opposite directions are both set, up
    // beats down and left beats right, so all four together read as UpLeft; with none set the name
    // ends after the hat number.
    const Case cases[] = {
        {false, false, false, false, L"Joy1Hat2"},        {true, false, false, false, L"Joy1Hat2Up"},
        {false, true, false, false, L"Joy1Hat2Down"},     {false, false, true, false, L"Joy1Hat2Left"},
        {false, false, false, true, L"Joy1Hat2Right"},    {true, false, true, false, L"Joy1Hat2UpLeft"},
        {false, true, false, true, L"Joy1Hat2DownRight"}, {true, true, true, true, L"Joy1Hat2UpLeft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(KeyManager::hatInputName(1, 2, c.up, c.down, c.left, c.right), c.name);
    }
}

TEST(KeyNames, PlainCharactersAreNamedByThemselvesWithoutPercentOrCapitals) {
    for (int code = 0; code < 300; ++code) {
        SCOPED_TRACE(code);
        // Codes 33 to 64 without 37, the percent sign, and 91 to 122 have names: 97 gives "a",
        // while 32 (space), 65 (A) and 123 give an empty string. The loop runs to 299 to cover
        // codes beyond ASCII as well.
        bool named = (code >= 33 && code <= 64 && code != 37) || (code >= 91 && code <= 122);
        EXPECT_EQ(KeyManager::characterKeyName(code), named ? std::wstring(1, wchar_t(code)) : L"");
    }
}

}  // namespace
