// Tests of the path helpers, the save folder's location and folder listing.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "support/ChildProcess.h"
#include "support/PrivateUserDatabase.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// This uses the standard library's own conversion, so it suits paths that are valid text. The
// Latin-1 file name in the listing test never passes through it and is compared as bytes instead.
std::wstring wide(const fs::path& path) {
    return path.wstring();
}

TEST(Paths, NameHelpersSplitAtTheLastSeparatorAndDot) {
    struct Case {
        std::wstring path, parent, stem;
    };
    // With no separator, parentFolder gives back the whole text rather than an empty one. In
    // "/a/b/" the last separator is the trailing one, so the parent is "/a/b" and nothing is left
    // for the stem. In "/x.y/file" the dot belongs to the folder, so the stem is still "file".
    const Case cases[] = {
        {L"/home/user/config.txt", L"/home/user", L"config"},
        {L"archive.tar.gz", L"archive.tar.gz", L"archive.tar"},
        {L"/a/b/", L"/a/b", L""},
        {L"noextension", L"noextension", L"noextension"},
        {L"/x.y/file", L"/x.y", L"file"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EXPECT_EQ(parentFolder(c.path), c.parent);
        EXPECT_EQ(fileStem(c.path), c.stem);
    }
    EXPECT_EQ(joinPath(L"a", L"b"), L"a/b");
    // The separator is added even after an empty folder, which turns a bare name into a path in
    // the root folder. A caller that may have no folder must check for that before joining.
    EXPECT_EQ(joinPath(L"", L"b"), L"/b");
}

TEST(Paths, ExtensionIsTheTextAfterTheLastDotAndEmptyForFolders) {
    TemporaryFolder folder;
    // The folder has to exist before the calls below: by its text alone "dir.d" would give "d",
    // and only a look at the file system can tell that it is a folder.
    fs::create_directory(folder.file("dir.d"));
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"sound.ogg", L"ogg"},
        {L"archive.tar.gz", L"gz"},
        {L"README", L"README"},  // no dot: the whole path
        {L"", L""},
        {wide(folder.file("dir.d")), L""},
        {wide(folder.path()), L""},
    };
    for (const auto& [path, extension] : cases) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(fileExtension(path), extension);
    }
}

TEST(Paths, ExistenceAndFolderTests) {
    TemporaryFolder folder;
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the checks.
    std::ofstream(folder.file("file.txt")) << "x";
    EXPECT_TRUE(fileExists(wide(folder.file("file.txt"))));
    EXPECT_TRUE(fileExists(wide(folder.path())));
    EXPECT_FALSE(fileExists(wide(folder.file("missing"))));
    EXPECT_FALSE(fileExists(L""));
    EXPECT_TRUE(isDirectory(wide(folder.path())));
    EXPECT_FALSE(isDirectory(wide(folder.file("file.txt"))));
    EXPECT_FALSE(isDirectory(L""));
    EXPECT_TRUE(makeDirectory(wide(folder.file("new"))));
    EXPECT_TRUE(isDirectory(wide(folder.file("new"))));
    // False here means that nothing was created, not that the folder is missing.
    EXPECT_FALSE(makeDirectory(wide(folder.file("new"))));
    EXPECT_FALSE(makeDirectory(wide(folder.file("a/b"))));  // one level only
}

TEST(Paths, EnsureParentFolderCreatesEveryMissingLevel) {
    TemporaryFolder folder;
    // All four levels below the temporary folder are missing, and the last component is taken as a
    // file name, so it must not be created itself.
    const fs::path file = folder.path() / "home" / ".local" / "share" / "Tundrelix" / "config.txt";
    EXPECT_TRUE(ensureParentFolder(wide(file)));
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(ensureParentFolder(wide(file)));  // already there
}

TEST(Paths, EnsureParentFolderFailsWhereAFileBlocksTheWay) {
    TemporaryFolder folder;
    std::ofstream(folder.file("Tundrelix")) << "a file, not a folder";
    // Here the file stands where the direct parent should be; in the next call it blocks one level
    // higher up, so creation has to fail midway.
    EXPECT_FALSE(ensureParentFolder(wide(folder.file("Tundrelix") / "config.txt")));
    EXPECT_FALSE(ensureParentFolder(wide(folder.file("Tundrelix") / "deeper" / "config.txt")));
    EXPECT_TRUE(fs::is_regular_file(folder.file("Tundrelix")));
}

TEST(Paths, FolderListingCountsAndNamesEveryEntryButDotAndDotDot) {
    TemporaryFolder folder;
    EXPECT_EQ(countEntries(wide(folder.path())), 0);
    // Valid indexes run from 0 to the count minus one, so an empty folder has none and even index
    // 0 gives an empty path.
    EXPECT_EQ(entryPath(wide(folder.path()), 0), L"");
    std::ofstream(folder.file("a.txt")) << "a";
    std::ofstream(folder.file(".hidden")) << "h";
    fs::create_directory(folder.file("sub"));
    // The byte E9 followed by a dot is not valid UTF-8, yet the entry must be counted and its name
    // must survive the round trip.
    std::ofstream(folder.file("caf\xE9.txt")) << "Latin-1";
    EXPECT_EQ(countEntries(wide(folder.path())), 4);
    // A set is compared because a folder lists its entries in no fixed order. An entry returned
    // twice would leave the set one short of four and fail the comparison.
    std::set<std::string> listed;  // as the bytes the names turn back into
    for (int i = 0; i < 4; ++i) listed.insert(toUtf8(entryPath(wide(folder.path()), i)));
    EXPECT_EQ(listed, (std::set<std::string>{folder.file("a.txt").string(), folder.file(".hidden").string(),
                                             folder.file("sub").string(), folder.file("caf\xE9.txt").string()}));
    EXPECT_EQ(entryPath(wide(folder.path()), 4), L"");
    EXPECT_EQ(entryPath(wide(folder.path()), -1), L"");
    EXPECT_EQ(countEntries(L""), 0);
    EXPECT_EQ(countEntries(wide(folder.file("a.txt"))), 0);
}

// The save folder for each environment: an absolute XDG_DATA_HOME, else the home's
// .local/share, the home coming from the user database without HOME; a relative
// XDG_DATA_HOME is ignored. A value of nullptr is an unset variable.
TEST(Paths, TheDataFolderComesFromAbsoluteValuesOnly) {
    // The record getpwuid returns may be overwritten by a later lookup, so the home folder is
    // copied out before the loop makes any.
    const struct passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::wstring databaseHome = wide(fs::path(user->pw_dir));
    struct Case {
        const char* home;
        const char* dataHome;
        std::wstring dataFolder;
    };
    const Case cases[] = {
        {"/home/player", "/data/player", L"/data/player"},
        {"/home/player", nullptr, L"/home/player/.local/share"},
        {"/home/player", "", L"/home/player/.local/share"},
        {"/home/player", "data", L"/home/player/.local/share"},
        {"/home/player", "./data", L"/home/player/.local/share"},
        {"/home/player", "~/data", L"/home/player/.local/share"},
        {nullptr, nullptr, databaseHome + L"/.local/share"},
        {"", "", databaseHome + L"/.local/share"},
        {nullptr, "relative", databaseHome + L"/.local/share"},
        {nullptr, "/data", L"/data"},
        {"", "/data/player", L"/data/player"},
        // Names are bytes: a Latin-1 letter is kept as the byte it is.
        {"/home/caf\xE9", nullptr, L"/home/caf\xDCE9/.local/share"},
        {"/home/player", "/data/\xE9l\xE8ve", L"/data/\xDCE9l\xDCE8ve"},
    };
    // For the row with HOME unset and XDG_DATA_HOME "relative", the relative value is dropped, the
    // database's home is taken and "/.local/share" is appended; the save file then lies in
    // "Tundrelix" below that.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.dataHome ? c.dataHome : "(unset)"));
        ScopedEnvironment environment;
        // Unset and empty are different states of a variable, so null and "" take separate paths
        // here, though both must lead to the database's home.
        if (c.home)
            environment.set("HOME", c.home);
        else
            environment.unset("HOME");
        if (c.dataHome)
            environment.set("XDG_DATA_HOME", c.dataHome);
        else
            environment.unset("XDG_DATA_HOME");
        EXPECT_EQ(appDataFolder(), c.dataFolder);
        EXPECT_EQ(saveFolder(), c.dataFolder + L"/Tundrelix");
        EXPECT_EQ(saveFilePath(L"config.txt"), c.dataFolder + L"/Tundrelix/config.txt");
        EXPECT_EQ(saveFilePath(L"keyconfig.txt"), c.dataFolder + L"/Tundrelix/keyconfig.txt");
        // Fonts are looked for beside the game's own folder, not inside it.
        EXPECT_EQ(fontFolders().front(), c.dataFolder + L"/fonts");
        EXPECT_EQ(saveFolderUnknownReason(), "");
    }
}

// A user the database does not know, with neither variable set, has no save folder: no
// file is looked for in the root folder, and the reason can be told.
TEST(Paths, AUserWithoutAnyHomeFolderGetsNoSaveFileAtAll) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become a user the database does not know";
    // Giving up root cannot be undone, so it happens in a child process and the tests that follow
    // keep their rights. Each check returns its own number, so the exit status tells which one
    // failed.
    const ChildProcess::Result result = ChildProcess::run([] {
        unsetenv("HOME");
        setenv("XDG_DATA_HOME", "relative/folder", 1);
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (setgid(54321) != 0 || setuid(54321) != 0) return 10;
        // Status 11 means this machine does know user 54321, so the case under test was never
        // reached.
        if (getpwuid(getuid()) != nullptr) return 11;
        if (appDataFolder() != L"" || saveFolder() != L"") return 12;
        if (saveFilePath(L"config.txt") != L"") return 13;  // not "/config.txt"
        return saveFolderUnknownReason().empty() ? 14 : 0;
    });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

TEST(Paths, FontFoldersAreSearchedInTheUsersThenTheSystemsOrder) {
    ScopedEnvironment environment;
    environment.set("HOME", "/home/player");
    environment.set("XDG_DATA_HOME", "");
    EXPECT_EQ(fontFolders(),
              (std::vector<std::wstring>{L"/home/player/.local/share/fonts", L"/home/player/.fonts",
                                         L"/usr/local/share/fonts", L"/usr/share/fonts"}));
    // Only the data folder's entry moves with XDG_DATA_HOME. The count stays at four, so the new
    // folder replaces the old one instead of being added to it.
    environment.set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(fontFolders().front(), L"/data/fonts");
    EXPECT_EQ(fontFolders().size(), 4u);
}

TEST(Paths, ExeFolderIsTheFolderOfTheRunningProgram) {
    // On Linux this link names the running binary, whatever the current folder or the command line
    // says.
    EXPECT_EQ(exeFolder(), wide(fs::read_symlink("/proc/self/exe").parent_path()));
}

}  // namespace

namespace {

// A home folder the user database gives that is not an absolute path is no home folder:
// with neither variable set, nothing would otherwise be saved under whatever the current
// folder is. An absolute one, of the same private database, is used (the rows' control).
TEST(Paths, AHomeFolderFromTheUserDatabaseThatIsNotAbsoluteIsNotUsed) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to make a user database entry of its own";
    struct Case {
        const char* home;
        std::wstring dataFolder;  // "" for none
    };
    // "relative/with/slashes/" contains separators but does not begin with one, so a test for any
    // slash at all would wrongly accept it.
    const Case cases[] = {
        {"/home/tundrelix-test", L"/home/tundrelix-test/.local/share"},
        {"relative", L""},
        {"", L""},
        {"./here", L""},
        {"~", L""},
        {"relative/with/slashes/", L""},
    };
    const TemporaryFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        const ChildProcess::Result result = ChildProcess::run([&] {
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            // A nonzero result is a setup failure and is passed on as the exit status, so that the
            // parent can tell it from the checks below.
            if (const int failed = PrivateUserDatabase::becomeUserWithHome(c.home, scratch.file("passwd")))
                return failed;
            if (appDataFolder() != c.dataFolder) return 11;
            if (saveFolder() != (c.dataFolder.empty() ? L"" : c.dataFolder + L"/Tundrelix")) return 12;
            if (saveFilePath(L"config.txt") != (c.dataFolder.empty() ? L"" : c.dataFolder + L"/Tundrelix/config.txt"))
                return 13;
            // The reason must be empty exactly when a folder is known. For "relative" the folder
            // is empty, so the right side is false and an empty reason gives 14.
            if (saveFolderUnknownReason().empty() != !c.dataFolder.empty()) return 14;
            // Without a home the list shrinks from four folders to two.
            if (fontFolders().size() != (c.dataFolder.empty() ? 2u : 4u)) return 15;
            return 0;
        });
        ASSERT_TRUE(result.exited);
        // This comes before the status check, since a missing namespace is no failure of the path
        // code. The skip leaves the whole test, so the remaining rows are not run either.
        if (result.exitStatus == PrivateUserDatabase::cannotIsolate)
            GTEST_SKIP() << "no mount namespace of its own here";
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }
}

}  // namespace
