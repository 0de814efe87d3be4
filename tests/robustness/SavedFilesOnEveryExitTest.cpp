// Every way a program is asked to end is its normal exit: SIGTERM, SIGINT, SIGHUP (the
// terminal closed, a logout) and SIGQUIT give status 0 with the files written, and the exit's
// save merges with the scores file as another program left it. A save folder with no room
// left loses nothing: the old scores stay, the game goes on, and standard error says which
// file could not be saved and why. A copy that quits after another copy saved a later game
// keeps that game's last score. A display that goes away ends the program with status 1 after
// the same saves, and SIGPIPE (a write to a connection that broke) ends nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "robustness/GameOverProbe.h"
#include "robustness/SaveFolderFiles.h"
#include "robustness/TitleScreenProbe.h"
#include "support/FileBytes.h"
#include "support/FullTmpfs.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

using namespace saveFolderFiles;
constexpr double titleTimeoutSeconds = 60;
constexpr double exitTimeoutSeconds = 30;

std::string programLabel(const std::string& program) {
    return program == "tundrelix-sdl1" ? "Sdl1" : "Sdl2";
}

struct SignalCase {
    std::string program;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.program << " given " << sigabbrev_np(c.signal);
}

class ATerminationSignal : public ::testing::TestWithParam<SignalCase> {};

}  // namespace

TEST_P(ATerminationSignal, EndsTheProgramNormallyWithItsFilesAndKeepsTheBestScoreSavedMeanwhile) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner(GetParam().program);
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    const fs::path scores = folder / "highScores.txt";
    fs::create_directories(folder);
    std::ofstream(scores, std::ios::binary) << bom << "5\n5\n";
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "180"}, titleTimeoutSeconds))
        << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds)) << "no title screen";

    // Another program saves 900 / 900 while this one plays no game (written its own way, so
    // that this program's rewrite at the exit shows).
    std::ofstream(scores, std::ios::binary | std::ios::trunc) << "0900\n0900 points\n";
    ASSERT_EQ(kill(runner.pid(), GetParam().signal), 0);
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    ASSERT_FALSE(result.timedOut) << "the signal did not end the program";
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(fileBytes(scores), bom + "900\n900\n");
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"), defaultKeys);
    EXPECT_EQ(fileBytes(folder / "config.txt"), bom + "-a SDL\n-h 180\n-help 0\n-m 0\n-w 320\n-win 1\n");
    EXPECT_EQ(entryNames(folder), savedFiles);
}

INSTANTIATE_TEST_SUITE_P(
    BothProgramsEverySignal, ATerminationSignal,
    ::testing::Values(SignalCase{"tundrelix-sdl2", SIGTERM}, SignalCase{"tundrelix-sdl2", SIGINT},
                      SignalCase{"tundrelix-sdl2", SIGHUP}, SignalCase{"tundrelix-sdl2", SIGQUIT},
                      SignalCase{"tundrelix-sdl1", SIGTERM}, SignalCase{"tundrelix-sdl1", SIGINT},
                      SignalCase{"tundrelix-sdl1", SIGHUP}, SignalCase{"tundrelix-sdl1", SIGQUIT}),
    [](const ::testing::TestParamInfo<SignalCase>& info) {
        return programLabel(info.param.program) + sigabbrev_np(info.param.signal);
    });

namespace {
class AnEndWithoutTheDisplay : public ::testing::TestWithParam<std::string> {};
}  // namespace

// The X server goes away under the title: the program makes the exit's saves before it ends
// (the scores file, rewritten as in the test above) with status 1.
TEST_P(AnEndWithoutTheDisplay, SavesTheFilesAsTheNormalExitDoes) {
    auto server = std::make_unique<XvfbServer>(1280, 720);
    ASSERT_FALSE(server->display().empty()) << "no Xvfb of its own";
    ProgramRunner runner(GetParam(), server->display());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    const fs::path scores = folder / "highScores.txt";
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "180"}, titleTimeoutSeconds))
        << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds))
        << "no title screen; standard error:\n"
        << runner.wait(5).standardError;
    std::ofstream(scores, std::ios::binary | std::ios::trunc) << "0900\n0900 points\n";
    server.reset();
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    ASSERT_TRUE(result.exited) << "signal " << result.signal << "; standard error:\n" << result.standardError;
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    EXPECT_EQ(fileBytes(scores), bom + "900\n900\n") << result.standardError;
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"), defaultKeys);
    EXPECT_EQ(entryNames(folder), savedFiles);
}

// SIGPIPE, sent before SIGTERM, is delivered first (the lower number) and ends nothing: the
// program then ends normally on SIGTERM. A write to a broken connection raises it.
TEST_P(AnEndWithoutTheDisplay, NeverComesFromABrokenPipeSignal) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "180"}, titleTimeoutSeconds))
        << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds))
        << "no title screen; standard error:\n"
        << runner.wait(5).standardError;
    ASSERT_EQ(kill(runner.pid(), SIGPIPE), 0);
    ASSERT_EQ(kill(runner.pid(), SIGTERM), 0);
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal << "; standard error:\n"
                               << result.standardError;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AnEndWithoutTheDisplay,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programLabel(info.param);
                         });

namespace {
class AGameThatSetsNoBest : public ::testing::TestWithParam<std::string> {};
}  // namespace

// A best score no game reaches: the game over shows no "New High Score!", and is still seen
// as the end of the game (the restart line and the score). The best stays, the last score is
// the game's, and no best game is saved.
TEST_P(AGameThatSetsNoBest, IsSeenToItsEndAndLeavesTheBestAsItWas) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    const fs::path scores = folder / "highScores.txt";
    fs::create_directories(folder);
    std::ofstream(scores, std::ios::binary) << bom << "999999\n5\n";
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", std::to_string(GameOverProbe::windowWidth), "-h",
                                        std::to_string(GameOverProbe::windowHeight)},
                                       titleTimeoutSeconds))
        << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds)) << "no title screen";
    ASSERT_TRUE(GameOverProbe::playUntilGameOver(runner)) << "no game over";
    ASSERT_TRUE(runner.terminate());
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string saved = fileBytes(scores);
    EXPECT_TRUE(std::regex_match(saved, std::regex(bom + "999999\n[0-9]+\n"))) << saved;
    std::set<std::string> expected = savedFiles;
    expected.insert(lastGameFile);
    EXPECT_EQ(entryNames(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AGameThatSetsNoBest,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programLabel(info.param);
                         });

namespace {
class ASecondCopy : public ::testing::TestWithParam<std::string> {};
}  // namespace

// Two copies on one save folder: this one ends a game (saved at game over), then the other
// copy ends a later game and saves its scores. When this one quits, its exit save must not
// put its own, older last score back: only a game ended since its last save is newer. The
// test writes the other copy's file, so that its last score is one the short game here never
// reaches.
TEST_P(ASecondCopy, ThatSavedALaterGameKeepsItsLastScoreWhenTheFirstQuits) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    const fs::path scores = folder / "highScores.txt";
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", std::to_string(GameOverProbe::windowWidth), "-h",
                                        std::to_string(GameOverProbe::windowHeight)},
                                       titleTimeoutSeconds))
        << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds)) << "no title screen";
    ASSERT_TRUE(GameOverProbe::playUntilGameOver(runner)) << "no game over";
    const std::string afterGame = fileBytes(scores);
    ASSERT_EQ(afterGame.rfind(bom, 0), 0u) << afterGame;
    std::ofstream(scores, std::ios::binary | std::ios::trunc) << bom << "999999\n777777\n";
    ASSERT_TRUE(runner.terminate());
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(fileBytes(scores), bom + "999999\n777777\n");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ASecondCopy, ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programLabel(info.param);
                         });

namespace {
class AFullSaveFolder : public ::testing::TestWithParam<std::string> {};
}  // namespace

// The save folder is a tmpfs filled to the last byte after the three files were written (a
// read-only folder where a tmpfs cannot be mounted and the test does not run as root). A
// game is played to its end, so that the save at game over fails as well as the one at the
// exit; the game goes on after the first.
TEST_P(AFullSaveFolder, KeepsTheOldScoresWhileTheGameGoesOnAndSaysWhichFileWasNotSavedAndWhy) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    const fs::path scores = folder / "highScores.txt";
    fs::create_directories(folder);
    FullTmpfs tmpfs(folder, 32);
    std::string reason = "No space left on device";
    if (!tmpfs.mounted()) {
        if (geteuid() == 0) GTEST_SKIP() << "root, and " << tmpfs.reason();
        reason = "Permission denied";
    }
    const std::string old = "0000\n00 last\n";
    std::ofstream(scores, std::ios::binary) << old;
    std::ofstream(folder / "keyconfig.txt", std::ios::binary) << defaultKeys;
    std::ofstream(folder / "config.txt", std::ios::binary) << bom << "-w 1280\n-h 720\n-win 1\n";
    if (tmpfs.mounted())
        ASSERT_TRUE(tmpfs.fill());
    else
        fs::permissions(folder, fs::perms(0555));

    ASSERT_TRUE(runner.startWithWindow({}, titleTimeoutSeconds)) << runner.wait(5).standardError;
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds)) << "no title screen";
    ASSERT_TRUE(GameOverProbe::playUntilGameOver(runner)) << "no game over";
    // The game goes on after the failed save: Escape returns to the title.
    ASSERT_TRUE(runner.key("Escape"));
    ASSERT_TRUE(TitleScreenProbe::waitForTitle(runner, titleTimeoutSeconds))
        << "Escape did not return to the title";
    ASSERT_TRUE(runner.terminate());
    const ProgramRunner::Result result = runner.wait(exitTimeoutSeconds);
    if (!tmpfs.mounted()) fs::permissions(folder, fs::perms(0755));
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);

    EXPECT_EQ(fileBytes(scores), old);
    std::set<std::string> expected = savedFiles;
    if (tmpfs.mounted()) expected.insert("filler");
    EXPECT_EQ(entryNames(folder), expected);
    // One line, though two saves failed for one reason: the one at game over and the one at
    // the exit.
    const std::string line = "Tundrelix: could not save " + scores.string() + ": " + reason;
    std::istringstream lines(result.standardError);
    int saysSo = 0;
    for (std::string text; std::getline(lines, text);) {
        if (text.find("highScores.txt") == std::string::npos) continue;
        EXPECT_EQ(text, line);
        ++saysSo;
    }
    EXPECT_EQ(saysSo, 1) << result.standardError;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, AFullSaveFolder, ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return programLabel(info.param);
                         });
