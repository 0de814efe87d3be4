// Font-file look-up: TrueType before OpenType, system folders before the program's own, in
// temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "text/FontFiles.h"

// A fresh temporary folder with "system1", "system2" and "own" inside, removed afterwards.
class FontFolders : public testing::Test {
protected:
    // mkdtemp overwrites the X's of its pattern in place, so it gets a writable copy that ends in
    // a null character. The root is set after the call has succeeded; on a failure in the first
    // SetUp it stays empty and TearDown has nothing to remove.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tundrelix-fonts-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root = name.data();
        for (const char* folder : {"system1", "system2", "own"})
            std::filesystem::create_directory(root / folder);
    }
    void TearDown() override {
        // The error-code form of remove_all does not throw, so a failed clean-up cannot fail a
        // test.
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    // Serves for files as well as folders, since it just joins a relative path to the root and
    // widens it to compare with the look-up's result.
    std::wstring folder(const std::string& name) const { return fromUtf8((root / name).string()); }
    // The folder must exist already, because an ofstream creates the file but not its parents.
    void place(const std::string& relative) { std::ofstream(root / relative) << "font"; }

    std::filesystem::path root;
};

TEST_F(FontFolders, PrefersTrueTypeToOpenTypeAndSystemFoldersToTheProgramsOwnInListOrder) {
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string expected;  // "" for none
    } cases[] = {
        {"nothing anywhere", {}, ""},
        {"only the program's own OpenType file", {"own/Face.otf"}, "own/Face.otf"},
        {"a system OpenType file beats the program's own",
         {"own/Face.otf", "system2/Face.otf"},
         "system2/Face.otf"},
        {"the program's TrueType file beats a system OpenType file",
         {"system1/Face.otf", "own/Face.ttf"},
         "own/Face.ttf"},
        {"a system TrueType file beats the program's own",
         {"own/Face.ttf", "system2/Face.ttf"},
         "system2/Face.ttf"},
        {"system folders are searched in list order",
         {"system2/Face.ttf", "system1/Face.ttf"},
         "system1/Face.ttf"},
        {"TrueType in a later folder beats OpenType in an earlier one",
         {"system1/Face.otf", "system2/Face.ttf"},
         "system2/Face.ttf"},
        {"other names and extensions are not taken",
         {"system1/Face.TTF", "system1/Face2.ttf", "own/Face"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once per test, so each case swaps the folders by hand. Files
        // left from an earlier case could otherwise win the look-up. The folder of the last case
        // goes in the fixture's usual TearDown.
        TearDown();
        SetUp();
        for (const std::string& file : c.files) place(file);
        const std::wstring found =
            findFontFile(L"Face", {folder("system1"), folder("system2")}, folder("own"));
        // "Nothing found" needs its own branch: joining the root with "" would give the root's
        // path, not an empty string.
        EXPECT_EQ(found, c.expected.empty() ? L"" : fromUtf8((root / c.expected).string()));
    }
}

// TrueType is tried first, so a check for mere existence would return the folder "Face.ttf" and
// never reach the real OpenType file.
TEST_F(FontFolders, AFolderCarryingTheFontsFileNameDoesNotHideTheFile) {
    std::filesystem::create_directory(root / "system1" / "Face.ttf");
    place("own/Face.otf");
    EXPECT_EQ(findFontFile(L"Face", {folder("system1")}, folder("own")), folder("own/Face.otf"));
}

TEST_F(FontFolders, AnEmptyNameFindsNothing) {
    // An empty name with the extension added is ".otf", exactly this file, so a look-up that did
    // not refuse empty names would find it.
    place("own/.otf");
    EXPECT_EQ(findFontFile(L"", {folder("system1")}, folder("own")), L"");
}

TEST_F(FontFolders, AnUnknownFolderIsNotTakenForTheFileSystemsRoot) {
    // Joined with "", a name relative to the root would find this file through "/".
    place("own/Face.ttf");
    // Dropping the leading slash turns "/tmp/x/own/Face" into "tmp/x/own/Face", which names the
    // real file again once "" and a separator are put before it.
    const std::wstring fromRoot = folder("own/Face").substr(1);
    EXPECT_EQ(findFontFile(fromRoot, {L""}, L""), L"");
    // The known folders are still searched.
    EXPECT_EQ(findFontFile(L"Face", {L""}, folder("own")), folder("own/Face.ttf"));
}

// Points XDG_DATA_HOME and HOME at the temporary folder for one test.
class UserFontFolders : public FontFolders {
protected:
    // The base goes first because the new values are built from its root, and the old values are
    // saved before setenv replaces them.
    void SetUp() override {
        FontFolders::SetUp();
        saveVariable("HOME", savedHome, hadHome);
        saveVariable("XDG_DATA_HOME", savedData, hadData);
        std::filesystem::create_directories(root / "home" / ".fonts");
        std::filesystem::create_directories(root / "data" / "fonts");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would look in a deleted folder
    // if the values were not put back.
    void TearDown() override {
        restoreVariable("HOME", savedHome, hadHome);
        restoreVariable("XDG_DATA_HOME", savedData, hadData);
        FontFolders::TearDown();
    }
    // Keeps "unset" apart from "set to nothing", which restoreVariable needs to decide between
    // setenv and unsetenv. The text is copied, as a later setenv may invalidate what getenv
    // returned.
    static void saveVariable(const char* name, std::string& value, bool& present) {
        const char* current = std::getenv(name);
        present = current != nullptr;
        value = present ? current : "";
    }
    static void restoreVariable(const char* name, const std::string& value, bool present) {
        if (present) {
            setenv(name, value.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::string savedHome, savedData;
    bool hadHome = false, hadData = false;
};

// Files are added and none removed, so each expectation shows the newcomer beating those already
// there.
TEST_F(UserFontFolders, TheShippedFontIsFoundBesideTheProgramUnlessTheUsersFoldersHaveOne) {
    const std::wstring own = joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf");
    ASSERT_TRUE(fileExists(own)) << "the build did not place the game's font";
    EXPECT_EQ(findFontFile(L"LeagueGothic"), own);

    place("home/.fonts/LeagueGothic.otf");
    EXPECT_EQ(findFontFile(L"LeagueGothic"), folder("home/.fonts/LeagueGothic.otf"));
    place("data/fonts/LeagueGothic.otf");
    EXPECT_EQ(findFontFile(L"LeagueGothic"), folder("data/fonts/LeagueGothic.otf"));
    // The data folder comes before the home folder, but TrueType is looked for in all folders
    // before OpenType, so this file still wins.
    place("home/.fonts/LeagueGothic.ttf");
    EXPECT_EQ(findFontFile(L"LeagueGothic"), folder("home/.fonts/LeagueGothic.ttf"));
}
