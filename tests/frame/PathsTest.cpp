// Tests of the path helpers, the save folder's location and folder listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "frame/Paths.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::wstring wide(const fs::path& path) {
    return path.wstring();
}

TEST(Paths, NameHelpersSplitAtTheLastSeparatorAndDot) {
    struct Case {
        std::wstring path, parent, stem;
    };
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
    EXPECT_EQ(joinPath(L"", L"b"), L"/b");
}

TEST(Paths, ExtensionIsTheTextAfterTheLastDotAndEmptyForFolders) {
    TemporaryFolder folder;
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
    EXPECT_FALSE(makeDirectory(wide(folder.file("new"))));
    EXPECT_FALSE(makeDirectory(wide(folder.file("a/b"))));  // one level only
}

TEST(Paths, EnsureParentFolderCreatesEveryMissingLevel) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "home" / ".local" / "share" / "Tundrelix" / "config.txt";
    EXPECT_TRUE(ensureParentFolder(wide(file)));
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(ensureParentFolder(wide(file)));  // already there
}

TEST(Paths, EnsureParentFolderFailsWhereAFileBlocksTheWay) {
    TemporaryFolder folder;
    std::ofstream(folder.file("Tundrelix")) << "a file, not a folder";
    EXPECT_FALSE(ensureParentFolder(wide(folder.file("Tundrelix") / "config.txt")));
    EXPECT_FALSE(ensureParentFolder(wide(folder.file("Tundrelix") / "deeper" / "config.txt")));
    EXPECT_TRUE(fs::is_regular_file(folder.file("Tundrelix")));
}

TEST(Paths, FolderListingCountsAndNamesEveryEntryButDotAndDotDot) {
    TemporaryFolder folder;
    EXPECT_EQ(countEntries(wide(folder.path())), 0);
    EXPECT_EQ(entryPath(wide(folder.path()), 0), L"");
    std::ofstream(folder.file("a.txt")) << "a";
    std::ofstream(folder.file(".hidden")) << "h";
    fs::create_directory(folder.file("sub"));
    EXPECT_EQ(countEntries(wide(folder.path())), 3);
    std::set<std::wstring> listed;
    for (int i = 0; i < 3; ++i) listed.insert(entryPath(wide(folder.path()), i));
    EXPECT_EQ(listed, (std::set<std::wstring>{wide(folder.file("a.txt")), wide(folder.file(".hidden")),
                                              wide(folder.file("sub"))}));
    EXPECT_EQ(entryPath(wide(folder.path()), 3), L"");
    EXPECT_EQ(entryPath(wide(folder.path()), -1), L"");
    EXPECT_EQ(countEntries(L""), 0);
    EXPECT_EQ(countEntries(wide(folder.file("a.txt"))), 0);
}

// Where the files are kept for each environment: XDG_DATA_HOME when set, else the home's
// .local/share, and nothing at all (not "/config.txt" in the root folder) without either.
TEST(Paths, SaveFolderFollowsXdgDataHomeElseHomeElseThereIsNone) {
    struct Case {
        const char* home;
        const char* dataHome;
        const wchar_t* appData;
        const wchar_t* save;
        const wchar_t* file;
        const wchar_t* filePath;
    };
    const Case cases[] = {
        {"/home/player", "/data/player", L"/data/player", L"/data/player/Tundrelix", L"config.txt",
         L"/data/player/Tundrelix/config.txt"},
        {"/home/player", "", L"/home/player/.local/share", L"/home/player/.local/share/Tundrelix",
         L"keyconfig.txt", L"/home/player/.local/share/Tundrelix/keyconfig.txt"},
        {"", "/data/player", L"/data/player", L"/data/player/Tundrelix", L"highScores.txt",
         L"/data/player/Tundrelix/highScores.txt"},
        {"", "", L"", L"", L"config.txt", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HOME=" << c.home << " XDG_DATA_HOME=" << c.dataHome);
        ScopedEnvironment environment;
        environment.set("HOME", c.home);
        environment.set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(appDataFolder(), c.appData);
        EXPECT_EQ(saveFolder(), c.save);
        EXPECT_EQ(saveFilePath(c.file), c.filePath);
    }
}

TEST(Paths, FontFoldersAreSearchedInTheUsersThenTheSystemsOrder) {
    ScopedEnvironment environment;
    environment.set("HOME", "/home/player");
    environment.set("XDG_DATA_HOME", "");
    EXPECT_EQ(fontFolders(),
              (std::vector<std::wstring>{L"/home/player/.local/share/fonts", L"/home/player/.fonts",
                                         L"/usr/local/share/fonts", L"/usr/share/fonts"}));
    environment.set("XDG_DATA_HOME", "/data");
    EXPECT_EQ(fontFolders().front(), L"/data/fonts");
    EXPECT_EQ(fontFolders().size(), 4u);
}

TEST(Paths, ExeFolderIsTheFolderOfTheRunningProgram) {
    EXPECT_EQ(exeFolder(), wide(fs::read_symlink("/proc/self/exe").parent_path()));
}

}  // namespace
