// Replays on both programs, as a player meets them: a game played with the mouse to its
// game over leaves lastGame.replay, and bestGame.replay when it scored above 0; R on the title shows that game again
// under "REPLAY", the ship flying where the mouse once steered it, and Escape returns to the
// title; and --replay plays the file by itself and ends with status 0 at its end, without a
// word of parting.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/LastSight.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// Window pixels are game units in a 1280 x 720 window.
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int centreX = windowWidth / 2;
constexpr int centreY = windowHeight / 2;
// Where the mouse steers the ship once the game has begun: clear of the opening enemies,
// which keep 256 pixels from the middle, and of the edit words across the middle band.
constexpr int steerX = centreX;
constexpr int steerY = centreY + 200;
const std::string bom = "\xEF\xBB\xBF";

// "REPLAY" is written in white across the top middle, where play draws nothing white.
bool showsReplay(const WindowPicture& picture) {
    return picture.whitePixels(540, 15, 740, 70) > 300;
}

// The game-over lines: the restart line at the bottom, and the score at the top left, where
// the title shows none.
bool showsGameOver(const WindowPicture& picture) {
    return picture.whitePixels(280, 630, 1000, 700) > 2000 && picture.whitePixels(20, 20, 200, 80) > 100;
}

// The final score in a replay file's header ("... score 42 updates ..."); -1 when there is none.
int recordedScore(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string word;
    while (in >> word)
        if (word == "score" && in >> word) return std::atoi(word.c_str());
    return -1;
}

void savePicture(WindowPicture& picture, const fs::path& png) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(picture.rgb.data(), picture.width, picture.height, 24,
                                                    picture.width * 3, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (!surface) return;
    IMG_SavePNG(surface, png.string().c_str());
    SDL_FreeSurface(surface);
}

class ReplayEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure(windowWidth, windowHeight).empty()) << "no X server";
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        artefacts = fs::path(binary) / "artefacts" / "replay";
        fs::create_directories(artefacts);
    }

    // Polls the window until `matches` holds; false after `seconds` or when the program ended,
    // with the last picture seen kept as an artefact named after `what`.
    template <class Matches>
    bool waitFor(ProgramRunner& runner, const std::string& what, double seconds, Matches matches,
                 WindowPicture* seen = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        WindowPicture picture;
        while (std::chrono::steady_clock::now() < deadline && runner.running()) {
            if (!runner.windowPixels(picture.rgb, picture.width, picture.height)) continue;
            if (picture.width != windowWidth || picture.height != windowHeight) continue;
            if (matches(picture)) {
                if (seen) *seen = picture;
                return true;
            }
        }
        if (picture.width > 0) savePicture(picture, artefacts / (GetParam() + "-" + what + "-not-seen.png"));
        LastSight sight;
        sight.saw(picture.rgb, picture.width, picture.height);
        sight.report(runner, what);
        return false;
    }

    fs::path artefacts;
};

}  // namespace

TEST_P(ReplayEndToEndTest, AGameOverLeavesItsReplayWhichRShowsAndReplayPlaysToItsEnd) {
    const std::string program = GetParam();
    ProgramRunner runner(program);
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    fs::create_directories(folder);
    // A negative best reads as 0, so only a game that scores is a new best.
    std::ofstream(folder / "highScores.txt", std::ios::binary) << bom << "-1\n-1\n";
    const std::vector<std::string> window = {"-win", "-w", std::to_string(windowWidth), "-h",
                                             std::to_string(windowHeight)};
    ASSERT_TRUE(runner.startWithWindow(window)) << runner.wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60)) << "no title screen";

    // A click starts a game with the ship in the middle; the mouse then steers it down and
    // back to the middle, and holds still there until an enemy gets it.
    ASSERT_TRUE(runner.moveMouse(centreX, centreY));
    ASSERT_TRUE(runner.click(1));
    ASSERT_TRUE(waitFor(runner, "play", 10, [](const WindowPicture& picture) {
        return !ScreenChecks::looksLikeTitle(picture.rgb, picture.width, picture.height);
    })) << "the game never began";
    // The ship takes well under a second to get there.
    ASSERT_TRUE(runner.moveMouse(steerX, steerY));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(runner.moveMouse(centreX, centreY));
    WindowPicture over;
    ASSERT_TRUE(waitFor(runner, "game-over", 150, showsGameOver, &over)) << "no game over";
    savePicture(over, artefacts / (program + "-game-over.png"));
    ASSERT_TRUE(fs::exists(folder / "lastGame.replay"));
    const int score = recordedScore(folder / "lastGame.replay");
    ASSERT_GE(score, 0) << "lastGame.replay has no score";
    EXPECT_EQ(fs::exists(folder / "bestGame.replay"), score > 0) << "a game of " << score << " over a best of 0";
    // R shows the best game; a game of 0 set none, so its replay is put there by hand.
    if (score == 0) fs::copy_file(folder / "lastGame.replay", folder / "bestGame.replay");

    // Back on the title, R shows the best game: "REPLAY", and the ship flies down to where
    // the mouse once steered it and back to the middle, although the mouse now rests at the
    // top left.
    ASSERT_TRUE(runner.key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 30)) << "Escape did not return to the title";
    ASSERT_TRUE(runner.moveMouse(20, 20));
    ASSERT_TRUE(runner.key("r"));
    WindowPicture replayed;
    ASSERT_TRUE(waitFor(
        runner, "replay-steered", 20,
        [](const WindowPicture& picture) {
            return showsReplay(picture) && picture.objectPixelsNear(steerX, steerY, 30) > 40 &&
                   picture.objectPixelsNear(centreX, centreY, 20) < 15;
        },
        &replayed))
        << "no replay with the ship where the mouse steered it: "
        << (runner.terminate(), runner.wait(10).standardError);
    savePicture(replayed, artefacts / (program + "-replay-steered.png"));
    ASSERT_TRUE(waitFor(
        runner, "replay-back", 20,
        [](const WindowPicture& picture) {
            return showsReplay(picture) && picture.objectPixelsNear(centreX, centreY, 30) > 40 &&
                   picture.objectPixelsNear(steerX, steerY, 20) < 15;
        },
        &replayed))
        << "the replayed ship did not fly back to the middle";
    savePicture(replayed, artefacts / (program + "-replay-back.png"));

    ASSERT_TRUE(runner.key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 30)) << "Escape did not return from the replay";
    ASSERT_TRUE(runner.terminate());
    ProgramRunner::Result result = runner.wait(30);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("parted"), std::string::npos) << result.standardError;

    // --replay plays the file through and quits by itself; nothing of it goes into config.txt.
    const std::string config = [&] {
        std::ifstream in(folder / "config.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::vector<std::string> arguments = window;
    arguments.push_back("--replay");
    arguments.push_back((folder / "lastGame.replay").string());
    result = runner.run(arguments, 180);
    EXPECT_FALSE(result.timedOut) << "--replay did not end by itself";
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("parted"), std::string::npos) << result.standardError;
    std::ifstream in(folder / "config.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), config);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ReplayEndToEndTest,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl2" ? std::string("sdl2")
                                                                   : std::string("sdl1");
                         });
