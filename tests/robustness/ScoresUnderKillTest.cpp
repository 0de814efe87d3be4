// Killing a program with SIGKILL never costs it its scores: a kill in the middle of saving
// highScores.txt leaves the old file byte for byte (and at most one temporary file, which
// the next save takes over), and a kill on the game-over screen finds the game's scores
// already saved, with keyconfig.txt written at the start and no temporary file left.
//
// The kills during a save are aimed by a preloaded library (tests/hooks/KillAtSave.cpp)
// that kills the program from inside the call that opens the file it writes, or that
// renames it into place: timed kills from outside almost never land inside a write that
// lasts microseconds. Against a build that writes highScores.txt in place (fopen of the
// file itself with "wb", no temporary file, no rename) both cases fail, as tried:
//   at the open:   the file is "" (the open truncated it, and the kill came before a byte
//                  was written): neither the old file nor the new one;
//   at the rename: the program is never killed (status 0): a save without a rename.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "robustness/GameOverProbe.h"
#include "robustness/SaveFolderFiles.h"
#include "robustness/TitleScreenProbe.h"
#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

using namespace saveFolderFiles;
// How long the title screen and an exit are waited for, in seconds.
constexpr double titleTimeoutSeconds = 60;
constexpr double exitTimeoutSeconds = 30;

fs::path killHook() {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    return fs::path(binary ? binary : ".") / "test-hooks" / "tundrelix_kill_at_save.so";
}

std::string programLabel(const std::string& program) {
    return program == "tundrelix-sdl1" ? "Sdl1" : "Sdl2";
}

class ScoresUnderKillTest : public ::testing::Test {
protected:
    void start(const std::string& program) {
        ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
        runner = std::make_unique<ProgramRunner>(program);
        runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
    }

    // Starts the program and waits for its title screen.
    void startToTitle(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(runner->startWithWindow(arguments, titleTimeoutSeconds)) << runner->wait(5).standardError;
        ASSERT_TRUE(TitleScreenProbe::waitForTitle(*runner, titleTimeoutSeconds)) << "no title screen";
    }

    std::unique_ptr<ProgramRunner> runner;
};

struct KillCase {
    std::string program;
    std::string point;  // the moment of the save the kill aims at (KillAtSave.cpp)
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.program << " killed at the " << c.point;
}

class AKillDuringTheSave : public ScoresUnderKillTest, public ::testing::WithParamInterface<KillCase> {};

}  // namespace

TEST_P(AKillDuringTheSave, LeavesTheOldScoresFileWholeAndTheNextRunTakesOverItsTemporaryFile) {
    ASSERT_TRUE(fs::exists(killHook())) << killHook();
    start(GetParam().program);
    const fs::path folder = runner->saveFolder();
    const fs::path scores = folder / "highScores.txt";
    fs::create_directories(folder);
    // A file the program rewrites differently (no mark, leading zeros, text after the
    // numbers), so that the old file and the new one are told apart.
    const std::string old = "00042\n7 points\n";
    std::ofstream(scores, std::ios::binary) << old;

    // The first save of the run is the one at the exit: the title screen saves nothing.
    runner->setEnvironment("LD_PRELOAD", killHook().string());
    runner->setEnvironment("TUNDRELIX_KILL_AT_SAVE_NAME", "highScores.txt");
    runner->setEnvironment("TUNDRELIX_KILL_AT_SAVE_POINT", GetParam().point);
    startToTitle({"-win", "-w", "320", "-h", "180"});
    ASSERT_TRUE(runner->terminate());
    const ProgramRunner::Result killed = runner->wait(exitTimeoutSeconds);
    ASSERT_EQ(killed.signal, SIGKILL) << "the save was never reached; status " << killed.exitStatus;
    EXPECT_EQ(fileBytes(scores), old);
    // Beside the saved files at most one temporary file, named after the scores file.
    std::set<std::string> others = entryNames(folder);
    for (const std::string& name : savedFiles) EXPECT_EQ(others.erase(name), 1u) << name;
    EXPECT_LE(others.size(), 1u);
    for (const std::string& name : others) EXPECT_EQ(name.rfind("highScores.txt", 0), 0u) << name;

    // The next run saves normally and leaves no temporary file.
    runner->setEnvironment("LD_PRELOAD", std::nullopt);
    startToTitle({"-win", "-w", "320", "-h", "180"});
    ASSERT_TRUE(runner->terminate());
    const ProgramRunner::Result result = runner->wait(exitTimeoutSeconds);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(fileBytes(scores), bom + "42\n7\n");
    EXPECT_EQ(entryNames(folder), savedFiles);
}

INSTANTIATE_TEST_SUITE_P(BothProgramsBothMoments, AKillDuringTheSave,
                         ::testing::Values(KillCase{"tundrelix-sdl2", "open"},
                                           KillCase{"tundrelix-sdl2", "rename"},
                                           KillCase{"tundrelix-sdl1", "open"},
                                           KillCase{"tundrelix-sdl1", "rename"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return programLabel(info.param.program) + "At" +
                                    (info.param.point == "open" ? "TheOpen" : "TheRename");
                         });

namespace {
class AKillOnTheGameOverScreen : public ScoresUnderKillTest,
                                 public ::testing::WithParamInterface<std::string> {};
}  // namespace

TEST_P(AKillOnTheGameOverScreen, FindsTheGamesScoresSavedAndKeyconfigWrittenAndNoTemporaryFile) {
    start(GetParam());
    const fs::path folder = runner->saveFolder();
    fs::create_directories(folder);
    // A best score of 0 written the way the program never writes it: whatever the game
    // scores is the new best, and a rewritten file shows.
    std::ofstream(folder / "highScores.txt", std::ios::binary) << "0000\n00 last\n";
    startToTitle({"-win", "-w", std::to_string(GameOverProbe::windowWidth), "-h",
                  std::to_string(GameOverProbe::windowHeight)});
    ASSERT_TRUE(GameOverProbe::playUntilGameOver(*runner)) << "no game over";
    kill(runner->pid(), SIGKILL);
    const ProgramRunner::Result result = runner->wait(exitTimeoutSeconds);
    ASSERT_EQ(result.signal, SIGKILL);

    // The game's score is both the best and the last; nothing waited for an exit.
    const std::string scores = fileBytes(folder / "highScores.txt");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(scores, match, std::regex(bom + "([0-9]+)\n([0-9]+)\n"))) << scores;
    EXPECT_EQ(match[1], match[2]);
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"), defaultKeys);
    // The game's replay beside them, also as the best game's when it beat the best of 0.
    std::set<std::string> expected = savedFiles;
    expected.insert(lastGameFile);
    if (match[1] != "0") expected.insert(bestGameFile);
    EXPECT_EQ(entryNames(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AKillOnTheGameOverScreen,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programLabel(info.param);
                         });
