// Tests of the saved scores in highScores.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/TundrelixGlobalData.h"
#include "support/FileBytes.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte-order mark. Saved files are expected to begin with it, while reading accepts
// files with or without it.
const std::string bom = "\xEF\xBB\xBF";

class TundrelixGlobalDataTest : public ::testing::Test {
protected:
    // The file lies one folder below the temporary one, so that a test can leave the save folder
    // missing, fill it, or put a plain file in its place.
    fs::path path() const { return folder.path() / "Tundrelix" / "highScores.txt"; }
    void writeFile(const std::string& bytes) {
        fs::create_directories(path().parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test reads it. Binary mode keeps line feeds as given.
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    TemporaryFolder folder;
};

TEST_F(TundrelixGlobalDataTest, ScoresAreReadFromTheFirstTwoLines) {
    struct Case {
        const char* name;
        std::string file;
        int high, last;
    };
    // Each line is read on its own: a leading number counts and text after it is ignored, so "42
    // points" gives 42. A line without a usable number gives 0 and leaves the other alone, and a
    // number too large for an int gives 0 rather than the nearest limit.
    const Case cases[] = {
        {"both lines", bom + "1200\n300\n", 1200, 300},
        {"no byte-order mark", "5\n6\n", 5, 6},
        {"negative values", "-4\n-9\n", -4, -9},
        {"only one line", "77\n", 77, 0},
        {"digits followed by text", "42 points\n13abc\n", 42, 13},
        {"a last line without a line feed", "8\n9", 8, 9},
        {"not numbers", "high\nlow\n", 0, 0},
        {"an empty first line", "\n55\n", 0, 55},
        {"further lines ignored", "1\n2\n3\n", 1, 2},
        {"empty file", "", 0, 0},
        {"out of range", "99999999999999999999\n-99999999999999999999\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        TundrelixGlobalData data(path().wstring());
        EXPECT_EQ(data.highScore, c.high);
        EXPECT_EQ(data.lastScore, c.last);
        EXPECT_EQ(data.score.total(), 0);
    }
}

TEST_F(TundrelixGlobalDataTest, BothScoresAreWrittenOnEveryExit) {
    {
        // Saving happens when the object is destroyed, so the inner block has to end before the
        // file's bytes are compared.
        TundrelixGlobalData data(path().wstring());
        EXPECT_EQ(data.highScore, 0);
        data.setHighScore(2500);
        data.setLastScore(-3);
    }
    EXPECT_EQ(fileBytes(path()), bom + "2500\n-3\n");
    // A run in which nothing changes writes the same values back, without the old extra
    // text.
    writeFile("10 best\n4\nthird\n");
    { TundrelixGlobalData data(path().wstring()); }
    EXPECT_EQ(fileBytes(path()), bom + "10\n4\n");
}

TEST_F(TundrelixGlobalDataTest, HostileFilesGiveZerosAndAreReplacedCleanly) {
    std::string binary;
    // The unsigned product wraps around and its top byte is taken, which gives the same mixed
    // bytes, zeros included, on every run.
    for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 2654435761u) >> 24);
    // The first file is a single line of three million digits without a line feed: its number is
    // out of range and there is no second line, so both scores are 0.
    const std::string files[] = {std::string(3 * 1024 * 1024, '9'), binary};
    for (const std::string& file : files) {
        SCOPED_TRACE(file.size());
        writeFile(file);
        {
            TundrelixGlobalData data(path().wstring());
            EXPECT_EQ(data.highScore, 0);
            EXPECT_EQ(data.lastScore, 0);
        }
        EXPECT_EQ(fileBytes(path()), bom + "0\n0\n");
    }
}

TEST_F(TundrelixGlobalDataTest, TheDefaultFileLivesInTheSaveFolder) {
    // Declared before the data objects so that it outlives them: they also write to the default
    // path when they are destroyed.
    ScopedEnvironment environment;
    environment.set("HOME", folder.path().string());
    environment.set("XDG_DATA_HOME", "");
    const fs::path file = folder.path() / ".local" / "share" / "Tundrelix" / "highScores.txt";
    {
        TundrelixGlobalData data;
        data.setHighScore(11);
    }
    EXPECT_EQ(fileBytes(file), bom + "11\n0\n");
    TundrelixGlobalData again;
    EXPECT_EQ(again.highScore, 11);
}

TEST_F(TundrelixGlobalDataTest, AFileWhereTheSaveFolderShouldBeIsLeftAlone) {
    { std::ofstream(folder.path() / "Tundrelix") << "blocking file"; }
    {
        // The parent of this path is a plain file, so neither folder nor score file can be
        // created. The test also requires that loading and saving fail without an exception.
        TundrelixGlobalData data(path().wstring());
        data.setHighScore(5);
    }
    EXPECT_EQ(fileBytes(folder.path() / "Tundrelix"), "blocking file");
}

}  // namespace
