// Tests of the saved scores in highScores.txt.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "game/shared/TundrelixGlobalData.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/FullTmpfs.h"
#include "support/HeldSaveLock.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string bom = "\xEF\xBB\xBF";

class TundrelixGlobalDataTest : public ::testing::Test {
protected:
    fs::path path() const { return folder.path() / "Tundrelix" / "highScores.txt"; }
    void writeFile(const std::string& bytes) {
        fs::create_directories(path().parent_path());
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
    const Case cases[] = {
        {"both lines", bom + "1200\n300\n", 1200, 300},
        {"no byte-order mark", "5\n6\n", 5, 6},
        {"negative values read as 0", "-4\n-9\n", 0, 0},
        {"a negative best beside a positive last", "-5\n7\n", 0, 7},
        {"only one line", "77\n", 77, 0},
        {"digits followed by text", "42 points\n13abc\n", 42, 13},
        {"a last line without a line feed", "8\n9", 8, 9},
        {"not numbers", "high\nlow\n", 0, 0},
        {"an empty first line", "\n55\n", 0, 55},
        {"further lines ignored", "1\n2\n3\n", 1, 2},
        {"empty file", "", 0, 0},
        {"beyond the range, the nearest score", "99999999999999999999\n-99999999999999999999\n", INT_MAX, 0},
        {"just beyond the range", "2147483648\n-2147483649\n", INT_MAX, 0},
        {"the ends of the range", "2147483647\n-2147483648\n", INT_MAX, 0},
        {"a best beyond the range and a last score", "99999999999\n5\n", INT_MAX, 5},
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

// Every save merges with the file as it is at that moment: the larger best score wins, and
// our last score replaces the file's only when a game ended in this run. The file is
// changed between the start and the save as another program would change it.
TEST_F(TundrelixGlobalDataTest, EverySaveMergesWithTheFileAsItIsNow) {
    struct Case {
        const char* name;
        std::string atStart;                   // the file when the run starts
        std::optional<std::string> meanwhile;  // what another program left before the save
        std::optional<int> game;               // the score of a game ended in this run
        std::string saved;                     // the file after the save
        int high, last;                        // the fields after the save
    };
    const Case cases[] = {
        {"the file's best is higher", "5\n5\n", "900\n900\n", 50, "900\n50\n", 900, 50},
        {"our best is higher", "5\n5\n", "40\n3\n", 50, "50\n50\n", 50, 50},
        {"equal best scores", "5\n5\n", "50\n7\n", 50, "50\n50\n", 50, 50},
        {"no game this run keeps the file's scores", "5\n5\n", "900\n900\n", std::nullopt, "900\n900\n", 900,
         900},
        {"no game this run, the file's best lower", "500\n5\n", "40\n3\n", std::nullopt, "500\n3\n", 500, 3},
        {"a file that holds no scores counts as absent", "5\n5\n", "junk\nmore junk\n", 3, "5\n3\n", 5, 3},
        {"no scores and no game", "60\n6\n", "\xFF\xFE garbage", std::nullopt, "60\n6\n", 60, 6},
        {"only the best readable", "5\n5\n", "900\nnot a number\n", std::nullopt, "900\n5\n", 900, 5},
        {"the file removed meanwhile", "70\n8\n", "", std::nullopt, "70\n8\n", 70, 8},
        {"the file unchanged, a game lower than the best", "300\n20\n", std::nullopt, 12, "300\n12\n", 300,
         12},
        {"no file at all, a game", "", std::nullopt, 0, "0\n0\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path());
        if (!c.atStart.empty()) writeFile(c.atStart);
        TundrelixGlobalData data(path().wstring());
        if (c.meanwhile) {
            fs::remove(path());
            if (!c.meanwhile->empty()) writeFile(*c.meanwhile);
        }
        if (c.game) {
            data.setLastScore(*c.game);
            data.setHighScore(std::max(data.highScore, *c.game));
        }
        EXPECT_TRUE(data.save());
        EXPECT_EQ(fileBytes(path()), bom + c.saved);
        EXPECT_EQ(data.highScore, c.high);
        EXPECT_EQ(data.lastScore, c.last);
    }
}

// A file the program may not read (write-only for its user) counts as absent, and the
// save still replaces it. Run as an unprivileged user in a child: root reads everything.
TEST_F(TundrelixGlobalDataTest, AFileThatCannotBeOpenedForReadingCountsAsAbsent) {
    writeFile("900\n900\n");
    ASSERT_EQ(chmod(path().c_str(), 0200), 0);
    fs::permissions(folder.path(), fs::perms(0755));
    ChildProcess::giveToUnprivilegedUser(path().parent_path());
    const ChildProcess::Result result = ChildProcess::run([&] {
        if (!ChildProcess::dropRoot()) return 10;
        TundrelixGlobalData data(path().wstring());
        if (data.highScore != 0 || data.lastScore != 0) return 11;
        data.setLastScore(40);
        data.setHighScore(40);
        if (!data.save()) return 12;
        return data.highScore == 40 && data.lastScore == 40 ? 0 : 13;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_NE(result.exitStatus, 10) << "could not become an unprivileged user";
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(fileBytes(path()), bom + "40\n40\n");
    // The mode of the file is kept.
    EXPECT_EQ(fs::status(path()).permissions(), fs::perms(0200));
}

TEST_F(TundrelixGlobalDataTest, AFinishedGameIsSavedAtOnce) {
    writeFile("0010\n0002 last\n");
    TundrelixGlobalData data(path().wstring());
    data.finishGame(7);
    // Saved while the data lives on, merged: the best stays 10.
    EXPECT_EQ(fileBytes(path()), bom + "10\n7\n");
    EXPECT_EQ(data.highScore, 10);
    EXPECT_EQ(data.lastScore, 7);
    data.finishGame(25);
    EXPECT_EQ(fileBytes(path()), bom + "25\n25\n");
    EXPECT_EQ(data.highScore, 25);
}

// A save that fails (here the file-size limit, part-way) leaves the old file, says so on
// standard error, and the next save tries again and succeeds once there is room.
TEST_F(TundrelixGlobalDataTest, AFailedSaveIsTriedAgainAtTheNextSave) {
    writeFile("5\n5\n");
    const ChildProcess::Result result = ChildProcess::run([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const rlim_t hard = limit.rlim_max;
        // The mark and two bytes fit: the score's text does not.
        limit.rlim_cur = 5;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        TundrelixGlobalData data(path().wstring());
        data.finishGame(123456);
        if (fileBytes(path()) != "5\n5\n") return 11;
        limit.rlim_cur = hard;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        return data.save() ? 0 : 12;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_NE(result.exitStatus, 10) << "no file-size limit";
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(fileBytes(path()), bom + "123456\n123456\n");
    EXPECT_EQ(result.standardError, "Tundrelix: could not save " + path().string() + ": File too large\n");
}

// The merge reads the file only once it holds the write's lock: a best score that another
// program saves while this save waits for that program to finish is kept.
TEST_F(TundrelixGlobalDataTest, ABestScoreSavedWhileTheSaveWaitsForTheLockIsKept) {
    writeFile(bom + "5\n5\n");
    TundrelixGlobalData data(path().wstring());
    data.finishGame(40);
    ASSERT_EQ(fileBytes(path()), bom + "40\n40\n");
    HeldSaveLock other(path().string() + ".new");
    ASSERT_TRUE(other.locked());
    bool saved = false;
    std::thread saver([&] { saved = data.save(); });
    ASSERT_TRUE(other.waitForAnotherOpener(10000)) << "the save never reached the temporary file";
    // The other program ends its write with a higher best score (and its own last one).
    EXPECT_TRUE(other.finishWrite(bom + "900\n7\n", path()));
    saver.join();
    EXPECT_TRUE(saved);
    // Our last score was saved at the game's end already: the other program's stays.
    EXPECT_EQ(fileBytes(path()), bom + "900\n7\n");
    EXPECT_EQ(data.highScore, 900);
}

// The game's own save writes its few bytes without a flush of its own, so that a full disk
// shows only when the file is closed: that failure still leaves the old file whole and is
// said in one line.
TEST_F(TundrelixGlobalDataTest, ASaveOntoAFullDiskKeepsTheOldScoresAndSaysSo) {
    fs::create_directories(path().parent_path());
    FullTmpfs tmpfs(path().parent_path(), 16);
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.reason();
    writeFile(bom + "1200\n300\n");
    ASSERT_TRUE(tmpfs.fill());
    const ChildProcess::Result result = ChildProcess::run([&] {
        TundrelixGlobalData data(path().wstring());
        if (data.highScore != 1200) return 10;
        data.finishGame(5000);
        return data.save() ? 0 : 1;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_NE(result.exitStatus, 10) << "the old scores were not read";
    EXPECT_EQ(result.exitStatus, 1) << "the save reported success";
    EXPECT_EQ(fileBytes(path()), bom + "1200\n300\n");
    EXPECT_FALSE(fs::exists(path().string() + ".new"));
    const std::string line = "Tundrelix: could not save " + path().string() + ": No space left on device\n";
    // Once, though three saves failed for one reason: at the game's end, the one asked for,
    // and the one at the exit.
    EXPECT_EQ(result.standardError, line);
}

// Two programs saving the same file over and over, side by side: every save succeeds, a
// reader always finds a whole file, and the best score at the end is the best of both.
TEST_F(TundrelixGlobalDataTest, TwoProgramsSavingSideBySideNeverLowerTheBestScoreOrTearTheFile) {
    constexpr int saves = 300;
    // In memory where the system has it: each save ends with two flushes to the disk, and on
    // a machine whose disk is busy with other work one flush can outlast the two seconds a
    // save waits for the other's lock, which is then a failed save. The locks, the renames
    // and the reads are the same there.
    const TemporaryFolder memory("tundrelix-test", "/dev/shm");
    const fs::path file = memory.path() / "Tundrelix" / "highScores.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "0\n0\n";
    std::vector<pid_t> writers;
    for (int program = 0; program < 2; ++program) {
        const pid_t child = fork();
        if (child == 0) {
            // Each program's games score higher and higher, the two interleaved: 1, 3, 5,
            // ... and 2, 4, 6, ...
            TundrelixGlobalData data(file.wstring());
            int failed = 0;
            for (int i = 1; i <= saves; ++i) {
                data.setLastScore(2 * i - 1 + program);
                data.setHighScore(std::max(data.highScore, 2 * i - 1 + program));
                failed += data.save() ? 0 : 1;
            }
            _exit(failed == 0 ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        writers.push_back(child);
    }
    // The file is read as fast as the test can while the two write.
    const std::regex wholeFile(bom + "[0-9]+\n[0-9]+\n");
    int torn = 0;
    std::string tornExample;
    std::map<pid_t, int> statuses;
    while (statuses.size() < writers.size()) {
        const std::string now = fileBytes(file);
        if (now != "0\n0\n" && !std::regex_match(now, wholeFile)) {
            ++torn;
            tornExample = now;
        }
        for (pid_t writer : writers) {
            int status = 0;
            if (!statuses.count(writer) && waitpid(writer, &status, WNOHANG) == writer)
                statuses[writer] = status;
        }
    }
    EXPECT_EQ(torn, 0) << "for example \"" << tornExample << "\"";
    for (const auto& [writer, status] : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    const std::string final = fileBytes(file);
    EXPECT_TRUE(std::regex_match(final, wholeFile)) << final;
    EXPECT_EQ(final.substr(0, final.find('\n') + 1), bom + std::to_string(2 * saves) + "\n");
}

TEST_F(TundrelixGlobalDataTest, HostileFilesAreReadAsFarAsTheyCanBeAndReplacedCleanly) {
    std::string binary;
    for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 2654435761u) >> 24);
    // Three megabytes of digits are one overlong line: the number beyond the range is the
    // largest score, and the skipped rest of the line holds no last score.
    const std::pair<std::string, std::string> files[] = {
        {std::string(3 * 1024 * 1024, '9'), std::to_string(INT_MAX) + "\n0\n"},
        {binary, "0\n0\n"},
    };
    for (const auto& [file, saved] : files) {
        SCOPED_TRACE(file.size());
        writeFile(file);
        testing::internal::CaptureStderr();
        { TundrelixGlobalData data(path().wstring()); }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fileBytes(path()), bom + saved);
    }
}

// Two programs A and B on one save folder: A's game ends at 20, then B's at 9, then A quits.
// A's exit save must not put its 20 back over B's newer last score; only a game ended since
// a program's last successful save makes its last score the newest.
TEST_F(TundrelixGlobalDataTest, ALastScoreAlreadySavedIsNeverWrittenAgain) {
    auto a = std::make_unique<TundrelixGlobalData>(path().wstring());
    auto b = std::make_unique<TundrelixGlobalData>(path().wstring());
    a->finishGame(20);
    EXPECT_EQ(fileBytes(path()), bom + "20\n20\n");
    b->finishGame(9);
    EXPECT_EQ(fileBytes(path()), bom + "20\n9\n");
    a.reset();
    EXPECT_EQ(fileBytes(path()), bom + "20\n9\n");
    // B plays once more and then quits; its new game is the newest.
    b->finishGame(4);
    b.reset();
    EXPECT_EQ(fileBytes(path()), bom + "20\n4\n");
}

// A file with text in it but no score on either line is copied byte for byte to
// highScores.txt.unreadable before the first save replaces it, once in a run, with one line
// on standard error. Files that hold a score, or nothing but blank lines, are not copied.
TEST_F(TundrelixGlobalDataTest, AnUnreadableFileIsKeptAsideOnceBeforeTheFirstSave) {
    const fs::path aside = path().string() + ".unreadable";
    // "20" and "7" as UTF-16 with its byte-order mark, as some editors save a text file.
    const std::string utf16(
        "\xFF\xFE"
        "2\0"
        "0\0"
        "\n\0"
        "7\0"
        "\n\0",
        12);
    struct Case {
        const char* name;
        std::string file;
        bool keptAside;
    };
    const Case cases[] = {
        {"UTF-16", utf16, true},
        {"text without numbers", "best: lots\nlast: some\n", true},
        {"bytes that are no UTF-8", "\xC0\xAF\xFE\n\xFF\n", true},
        {"numbers only on the third line", "none\nnone\n123\n", true},
        {"scores", "5\n6\n", false},
        {"only the last score", "x\n6\n", false},
        {"an empty file", "", false},
        {"blank lines", "\n  \n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(aside);
        writeFile(c.file);
        testing::internal::CaptureStderr();
        {
            TundrelixGlobalData data(path().wstring());
            data.finishGame(3);
            // Garbage written again by someone else is not copied a second time in this run.
            if (c.keptAside) writeFile("other garbage\n");
            data.finishGame(2);
        }
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(fileBytes(aside), c.file);
            EXPECT_EQ(messages, "Tundrelix: " + path().string() +
                                    " holds no scores that can be read; it is kept as " + aside.string() +
                                    " and a new one is written\n");
        } else {
            EXPECT_EQ(messages, "");
        }
        EXPECT_TRUE(std::regex_match(fileBytes(path()), std::regex(bom + "[0-9]+\n2\n")))
            << fileBytes(path());
    }
}

// Each run that meets an unreadable file keeps its own copy: a copy an earlier run kept (or
// anything else at its name) is never overwritten, the next number is taken.
TEST_F(TundrelixGlobalDataTest, EveryUnreadableFileMetIsKeptBesideTheEarlierOnes) {
    const std::string aside = path().string() + ".unreadable";
    fs::create_directories(path().parent_path());
    fs::create_directories(aside + ".3");  // something already at the third name
    const std::string runs[] = {"first garbage\n", "second garbage\n", "third garbage\n"};
    for (const std::string& garbage : runs) {
        writeFile(garbage);
        TundrelixGlobalData data(path().wstring());
        EXPECT_TRUE(data.save());
    }
    EXPECT_EQ(fileBytes(aside), runs[0]);
    EXPECT_EQ(fileBytes(aside + ".2"), runs[1]);
    EXPECT_TRUE(fs::is_directory(aside + ".3"));
    EXPECT_EQ(fileBytes(aside + ".4"), runs[2]);
}

// When the copy cannot be made (here no byte may be written: the file-size limit is 0) the
// unreadable file is not replaced: the save fails and says why.
TEST_F(TundrelixGlobalDataTest, AnUnreadableFileThatCannotBeKeptAsideIsNotReplaced) {
    writeFile("garbage\n");
    const ChildProcess::Result result = ChildProcess::run([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        limit.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        TundrelixGlobalData data(path().wstring());
        return data.save() ? 1 : 0;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_NE(result.exitStatus, 10) << "no file-size limit";
    EXPECT_EQ(result.exitStatus, 0) << "the save reported success";
    const std::string messages = result.standardError;
    EXPECT_EQ(fileBytes(path()), "garbage\n");
    EXPECT_FALSE(fs::exists(path().string() + ".new"));
    EXPECT_NE(messages.find("could not be kept as"), std::string::npos) << messages;
}

TEST_F(TundrelixGlobalDataTest, TheDefaultFileLivesInTheSaveFolder) {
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
        TundrelixGlobalData data(path().wstring());
        data.setHighScore(5);
    }
    EXPECT_EQ(fileBytes(folder.path() / "Tundrelix"), "blocking file");
}

}  // namespace
