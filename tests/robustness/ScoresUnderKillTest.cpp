// Killing a program with SIGKILL at any moment of its exit (while it writes its files) never
// leaves highScores.txt empty or partial: the file is always either the old one, byte for
// byte, or the complete new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "robustness/TitleScreenProbe.h"
#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string bom = "\xEF\xBB\xBF";
// Kills spread over the exit, and how long an exit is given at most.
constexpr int killsPerProgram = 12;
constexpr double exitTimeoutSeconds = 20;
// Undisturbed exits timed before the kills; the shortest one is where the kills aim, since
// on a loaded machine a single exit can take several times as long as usual.
constexpr int timedExits = 3;
// How long the title screen is waited for before the program is asked to quit, in seconds.
constexpr double titleTimeoutSeconds = 60;

class ScoresUnderKillTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
        runner = std::make_unique<ProgramRunner>(GetParam());
        runner->setEnvironment("SDL_AUDIODRIVER", "disk");
        runner->setEnvironment("SDL_DISKAUDIOFILE", (runner->home() / "audio.raw").string());
        runner->setEnvironment("SDL_DISKAUDIODELAY", "20");
    }

    // Starts the program and asks it to quit; SIGKILL follows after `killAfter` unless the
    // program ended first. Returns how long the program took from SIGTERM to its end, and
    // whether the kill ended it.
    double quitAndKill(double killAfterSeconds, bool* killed = nullptr) {
        if (!runner->startWithWindow({"-win", "-w", "320", "-h", "180"}, 60)) return -1;
        // Every exit starts from the title screen, so exits are alike and the timed ones
        // say where the kills of the later ones fall.
        if (!TitleScreenProbe::waitForTitle(*runner, titleTimeoutSeconds)) return -1;
        const Clock::time_point asked = Clock::now();
        runner->terminate();
        const auto killAt = asked + std::chrono::microseconds(static_cast<long>(killAfterSeconds * 1e6));
        while (runner->running() && Clock::now() < killAt)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (runner->running()) kill(runner->pid(), SIGKILL);
        const ProgramRunner::Result result = runner->wait(exitTimeoutSeconds);
        if (killed) *killed = result.signal == SIGKILL;
        return std::chrono::duration<double>(Clock::now() - asked).count();
    }

    std::unique_ptr<ProgramRunner> runner;
};

}  // namespace

TEST_P(ScoresUnderKillTest, AKillDuringTheExitLeavesTheOldOrTheNewScoresFileWhole) {
    const fs::path scores = runner->saveFolder() / "highScores.txt";
    // How long an exit takes when nothing interrupts it.
    fs::create_directories(runner->saveFolder());
    std::ofstream(scores, std::ios::binary) << "00042\n7 points\n";
    ASSERT_GT(quitAndKill(exitTimeoutSeconds), 0) << "the program did not start";
    ASSERT_EQ(fileBytes(scores), bom + "42\n7\n");
    // The first run also wrote config.txt and keyconfig.txt; later exits write the scores only.
    double exitSeconds = exitTimeoutSeconds;
    for (int i = 0; i < timedExits; ++i) {
        const double seconds = quitAndKill(exitTimeoutSeconds);
        ASSERT_GT(seconds, 0) << "the program did not start";
        exitSeconds = std::min(exitSeconds, seconds);
    }

    int killedBeforeTheEnd = 0;
    for (int i = 0; i < killsPerProgram; ++i) {
        // Each round starts from a file the program rewrites differently (no byte-order
        // mark, leading zeros, text after the numbers), so old and new are told apart.
        const std::string old = "00" + std::to_string(100 + i) + "\n0" + std::to_string(i) + " last\n";
        const std::string fresh = bom + std::to_string(100 + i) + "\n" + std::to_string(i) + "\n";
        std::ofstream(scores, std::ios::binary | std::ios::trunc) << old;
        const double killAfter = exitSeconds * i / killsPerProgram;
        bool killed = false;
        const double seconds = quitAndKill(killAfter, &killed);
        ASSERT_GT(seconds, 0) << "round " << i << ": the program did not start";
        killedBeforeTheEnd += killed ? 1 : 0;
        // An exit that ended before its kill is one more undisturbed exit: a quicker one
        // moves the later kills earlier.
        if (!killed) exitSeconds = std::min(exitSeconds, seconds);
        const std::string now = fileBytes(scores);
        EXPECT_TRUE(now == old || now == fresh)
            << "round " << i << " (kill after " << killAfter << " s): \"" << now << "\"";
    }
    // The kills really fell into the exit, not only after it.
    EXPECT_GE(killedBeforeTheEnd, killsPerProgram / 2) << "shortest exit " << exitSeconds << " s";
    RecordProperty("killed_during_exit", killedBeforeTheEnd);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScoresUnderKillTest,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl1" ? std::string("Sdl1")
                                                                   : std::string("Sdl2");
                         });
