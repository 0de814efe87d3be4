// The game played as a player would: both programs on both drawers (the fixed-function one by
// reporting OpenGL 1.5), each on the test's own Xvfb with a fresh home, driven by synthetic
// mouse and key presses. The title, a click, the player steered around with the mouse, game
// over by holding still, Escape to the title, Escape to quit with status 0, and the three
// saved files afterwards. A keyconfig.txt that moves "Escape" to another key is obeyed.
//
// The window is opened at the size of the game area, so window pixels are game units.
// Screenshots of the title, play and game-over screens go to <build>/artefacts/play-through/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"

namespace {

namespace fs = std::filesystem;

constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int centreX = windowWidth / 2;
constexpr int centreY = windowHeight / 2;
const std::string bom = "\xEF\xBB\xBF";

// One captured picture of the window, RGB rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }

    // The background's colour: the per-channel median of a coarse grid of samples (the
    // arena is mostly background).
    void backgroundColour(int out[3]) const {
        for (int c = 0; c < 3; ++c) {
            std::vector<int> values;
            for (int y = 0; y < height; y += 16) {
                for (int x = 0; x < width; x += 16) values.push_back(at(x, y)[c]);
            }
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            out[c] = values[values.size() / 2];
        }
    }

    // Pixels within `radius` of (cx, cy) that stand out from the background: the shards of
    // the player, an enemy or a bullet (the background's faint pattern stays close to it).
    int objectPixelsNear(int cx, int cy, int radius) const {
        int background[3];
        backgroundColour(background);
        int count = 0;
        for (int y = std::max(0, cy - radius); y < std::min(height, cy + radius); ++y) {
            for (int x = std::max(0, cx - radius); x < std::min(width, cx + radius); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                const unsigned char* p = at(x, y);
                const int distance = std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                                     std::abs(p[2] - background[2]);
                if (distance > 90) ++count;
            }
        }
        return count;
    }

    int whitePixels(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
            for (int x = std::max(0, left); x < std::min(width, right); ++x) {
                const unsigned char* p = at(x, y);
                if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++count;
            }
        }
        return count;
    }

    // The game-over screen: "New High Score!" (the first game is always a new best) across
    // the top middle and the restart line across the bottom; neither is there in play.
    bool looksLikeGameOver() const {
        return whitePixels(440, 60, 840, 120) > 800 && whitePixels(280, 630, 1000, 700) > 2000;
    }

    bool save(const fs::path& png) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(rgb.data(), width, height, 24, width * 3, 0x0000FF,
                                                        0x00FF00, 0xFF0000, 0);
        if (!surface) return false;
        const bool saved = IMG_SavePNG(surface, png.string().c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }
};

struct Variant {
    const char* program;
    bool fixedFunction;
    const char* label;
};

const Variant variants[] = {{"tundrelix-sdl2", false, "sdl2-shader"},
                            {"tundrelix-sdl2", true, "sdl2-fixed-function"},
                            {"tundrelix-sdl1", false, "sdl1-shader"},
                            {"tundrelix-sdl1", true, "sdl1-fixed-function"}};

std::string variantName(const ::testing::TestParamInfo<Variant>& info) {
    std::string name = info.param.label;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class PlayedAsAPlayer : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        artefacts = fs::path(binary) / "artefacts" / "play-through";
        fs::create_directories(artefacts);
        runner = std::make_unique<ProgramRunner>(GetParam().program);
        ASSERT_FALSE(runner->display().empty()) << "no Xvfb";
        if (GetParam().fixedFunction) runner->setEnvironment("MESA_GL_VERSION_OVERRIDE", std::string("1.5"));
        runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
    }

    bool capture(Picture& picture) {
        return runner->windowPixels(picture.rgb, picture.width, picture.height);
    }
    void keep(Picture& picture, const std::string& screen) {
        picture.save(artefacts / (std::string(GetParam().label) + "-" + screen + ".png"));
    }

    // Captures until `matches` holds for a picture (kept in `picture`) or the time is up.
    template <class Matches>
    bool waitFor(Picture& picture, double seconds, Matches matches) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline && runner->running()) {
            if (capture(picture) && matches(picture)) return true;
        }
        return false;
    }

    std::unique_ptr<ProgramRunner> runner;
    fs::path artefacts;
};

TEST_P(PlayedAsAPlayer, TitleClickSteerHoldStillUntilGameOverThenEscapeTwiceQuitsAndLeavesTheSavedFiles) {
    const std::vector<std::string> arguments = {"-win", "-w", std::to_string(windowWidth), "-h",
                                                std::to_string(windowHeight)};
    ASSERT_TRUE(runner->startWithWindow(arguments)) << runner->wait(5).standardError;
    Picture picture;
    ASSERT_TRUE(waitFor(picture, 30, [](const Picture& p) {
        return ScreenChecks::looksLikeTitle(p.rgb, p.width, p.height);
    })) << "the title screen never showed";
    keep(picture, "1-title");

    // A click in the middle starts a game with the player under the mouse.
    ASSERT_TRUE(runner->moveMouse(centreX, centreY));
    ASSERT_TRUE(runner->click(1));
    ASSERT_TRUE(waitFor(picture, 10, [](const Picture& p) {
        return !ScreenChecks::looksLikeTitle(p.rgb, p.width, p.height) &&
               p.objectPixelsNear(centreX, centreY, 30) > 40;
    })) << "no player in the middle after the click";

    // Steering: the player follows the mouse to each point in turn and leaves the one before.
    // The opening enemies keep at least 256 pixels from the middle, and the editor's words
    // cover the middle band (rows 280 to 440 across the centre), so these points stay clear.
    struct Point {
        int x, y;
    };
    const Point path[] = {
        {centreX, centreY + 200}, {centreX + 180, centreY - 160}, {centreX - 160, centreY - 190}};
    const Point* previous = nullptr;
    for (const Point& point : path) {
        SCOPED_TRACE(::testing::Message() << "steering to " << point.x << ", " << point.y);
        ASSERT_TRUE(runner->moveMouse(point.x, point.y));
        const bool arrived = waitFor(picture, 8, [&](const Picture& p) {
            return p.objectPixelsNear(point.x, point.y, 30) > 40 &&
                   (!previous || p.objectPixelsNear(previous->x, previous->y, 20) < 15);
        });
        if (!arrived) keep(picture, "steering-failed");
        ASSERT_TRUE(arrived) << "the player did not follow the mouse";
        previous = &point;
    }
    keep(picture, "2-play");

    // Holding the mouse still, the player is hit sooner or later.
    ASSERT_TRUE(waitFor(picture, 60, [](const Picture& p) { return p.looksLikeGameOver(); }))
        << "no game over while holding still";
    keep(picture, "3-game-over");

    ASSERT_TRUE(runner->key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 15)) << "Escape did not return to the title";
    ASSERT_TRUE(runner->key("Escape"));
    const ProgramRunner::Result result = runner->wait(30);
    EXPECT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");

    const fs::path folder = runner->saveFolder();
    EXPECT_EQ(fileBytes(folder / "config.txt"), bom + "-a SDL\n-h 720\n-help 0\n-m 0\n-w 1280\n-win 1\n");
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"),
              bom +
                  "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\n"
                  "P1Up CursorUp\nEscape Escape\nAction Space\nAction z\n");
    // The one game's score is both the best and the last.
    const std::string scores = fileBytes(folder / "highScores.txt");
    ASSERT_GE(scores.size(), 3u);
    EXPECT_EQ(scores.substr(0, 3), bom);
    std::istringstream lines(scores.substr(3));
    std::string best, last;
    ASSERT_TRUE(std::getline(lines, best));
    ASSERT_TRUE(std::getline(lines, last));
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.find_first_not_of("0123456789"), std::string::npos) << best;
    EXPECT_EQ(scores.substr(3), best + "\n" + best + "\n");
}

INSTANTIATE_TEST_SUITE_P(BothProgramsBothDrawers, PlayedAsAPlayer, ::testing::ValuesIn(variants),
                         variantName);

class RebindingEscape : public ::testing::TestWithParam<std::string> {};

TEST_P(RebindingEscape, AKeyconfigThatMovesEscapeToQIsObeyedAndKeptAsItWas) {
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    fs::create_directories(runner.saveFolder());
    const std::string keys = bom + "Escape q\nAction Space\n";
    { std::ofstream(runner.saveFolder() / "keyconfig.txt", std::ios::binary) << keys; }

    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "640", "-h", "360"}));
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 30));
    // The Escape key no longer means "Escape": the title stays.
    ASSERT_TRUE(runner.key("Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(runner.running()) << "the Escape key still quits";
    // q does.
    ASSERT_TRUE(runner.key("q"));
    const ProgramRunner::Result result = runner.wait(15);
    EXPECT_FALSE(result.timedOut) << "q did not quit";
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(fileBytes(runner.saveFolder() / "keyconfig.txt"), keys);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RebindingEscape, ::testing::Values("tundrelix-sdl1", "tundrelix-sdl2"),
                         [](const auto& info) { return info.param == "tundrelix-sdl1" ? "Sdl1" : "Sdl2"; });

}  // namespace
