// A game played with a gamepad from start to finish: tundrelix-sdl2 with a virtual pad
// plugged in by a preloaded library (tests/support/VirtualPadShim.c) and worked from a script
// the test writes while the program runs. The stick nudged on the title turns its instruction
// line into the pad's; A starts a game; the stick pushed right flies the ship to the right
// edge; let go, the ship waits there for its hit; the game-over line names the pad's
// buttons, and the keys again once the mouse moves; Back returns to the title and Back quits.
// Screenshots of the title and game-over hints are kept under <build>/artefacts/gamepad/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/LastSight.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The window is the game area's size, so window pixels are game units.
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int centreX = windowWidth / 2;
constexpr int centreY = windowHeight / 2;

// SDL's game-controller numbers, which the pad script uses.
constexpr int leftStickX = SDL_CONTROLLER_AXIS_LEFTX;
constexpr int buttonA = SDL_CONTROLLER_BUTTON_A;
constexpr int buttonBack = SDL_CONTROLLER_BUTTON_BACK;

// A rectangle of the window, in pixels.
struct Area {
    int left, top, right, bottom;
};
// The line at the bottom of the title and the game-over screen, and the score at the top left.
constexpr Area bottomLine{280, 630, 1000, 700};
constexpr Area scoreText{20, 20, 260, 80};

int whiteIn(const WindowPicture& picture, const Area& area) {
    return picture.whitePixels(area.left, area.top, area.right, area.bottom);
}

// Pixels of `area` that are pure white in one picture and not in the other.
int differingWhite(const WindowPicture& a, const WindowPicture& b, const Area& area) {
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) differing += a.white(x, y) != b.white(x, y) ? 1 : 0;
    return differing;
}

class GamepadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure(windowWidth, windowHeight).empty()) << "no X server";
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        shim = fs::path(binary) / "lib" / "virtual-pad-shim.so";
        ASSERT_TRUE(fs::exists(shim)) << shim;
        artefacts = fs::path(binary) / "artefacts" / "gamepad";
        fs::create_directories(artefacts);
    }

    // Appends one line to the pad's script; the program reads it before its next drawing.
    void pad(const std::string& line) { std::ofstream(script, std::ios::app) << line << '\n'; }
    void pressButton(int button) {
        pad("button " + std::to_string(button) + " 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pad("button " + std::to_string(button) + " 0");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    bool capture(WindowPicture& picture) {
        return runner->windowPixels(picture.rgb, picture.width, picture.height) &&
               picture.width == windowWidth && picture.height == windowHeight;
    }
    void save(WindowPicture& picture, const std::string& name) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(picture.rgb.data(), picture.width, picture.height, 24,
                                                        picture.width * 3, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        if (!surface) return;
        IMG_SavePNG(surface, (artefacts / (name + ".png")).string().c_str());
        SDL_FreeSurface(surface);
    }
    // Captures until `matches` holds; the matching picture, or the last one seen under the
    // name with "-not-seen", is kept.
    bool waitFor(const std::string& name, double seconds,
                 const std::function<bool(const WindowPicture&)>& matches, WindowPicture& seen) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline && runner->running()) {
            if (capture(seen) && matches(seen)) {
                save(seen, name);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!seen.rgb.empty()) save(seen, name + "-not-seen");
        LastSight sight;
        sight.saw(seen.rgb, seen.width, seen.height);
        sight.report(*runner, name);
        return false;
    }

    fs::path shim, artefacts, script;
    std::unique_ptr<ProgramRunner> runner;
};

TEST_F(GamepadEndToEnd, AGamePlayedWithAPadFromTheTitleToGameOverWithTheButtonsNamedOnScreen) {
    runner = std::make_unique<ProgramRunner>("tundrelix-sdl2");
    script = runner->home() / "pad-script.txt";
    std::ofstream(script).close();
    runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
    runner->setEnvironment("LD_PRELOAD", shim.string());
    runner->setEnvironment("TUNDRELIX_PAD_SCRIPT", script.string());
    ASSERT_TRUE(runner->startWithWindow(
        {"-win", "-w", std::to_string(windowWidth), "-h", std::to_string(windowHeight)}))
        << runner->wait(5).standardError;
    // SDL passes a pad's input only to a program whose window has the focus.
    ASSERT_TRUE(runner->focus());
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 60)) << "no title screen";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the fade-in
    WindowPicture keysTitle, padTitle;
    ASSERT_TRUE(capture(keysTitle));
    save(keysTitle, "1-title-keys");

    // The stick nudged: the instruction line names the pad's buttons.
    pad("axis " + std::to_string(leftStickX) + " 20000");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pad("axis " + std::to_string(leftStickX) + " 0");
    ASSERT_TRUE(waitFor(
        "2-title-pad", 10,
        [&](const WindowPicture& p) {
            return differingWhite(p, keysTitle, bottomLine) > 300 && whiteIn(p, bottomLine) > 1500;
        },
        padTitle))
        << "the title's instruction line did not change for the pad";

    // A starts a game, with the ship in the middle.
    pressButton(buttonA);
    WindowPicture play;
    ASSERT_TRUE(waitFor(
        "3-play", 10,
        [](const WindowPicture& p) {
            return whiteIn(p, scoreText) > 100 && whiteIn(p, bottomLine) < 200 &&
                   p.objectPixelsNear(centreX, centreY, 30) > 40;
        },
        play))
        << "A did not start a game";

    // Pushed right, the stick flies the ship to the arena's right edge, and it stops there
    // when the stick is let go.
    pad("axis " + std::to_string(leftStickX) + " 32767");
    WindowPicture right;
    const bool reachedTheEdge = waitFor(
        "4-pushed-right", 10,
        [](const WindowPicture& p) {
            return p.objectPixelsNear(windowWidth - 30, centreY, 40) > 40 &&
                   p.objectPixelsNear(centreX, centreY, 30) < 15;
        },
        right);
    pad("axis " + std::to_string(leftStickX) + " 0");
    if (!reachedTheEdge) {
        // A hit on the way shows the game-over line instead, which this test goes on with.
        ASSERT_GT(whiteIn(right, bottomLine), 1500) << "the ship did not fly right with the stick";
    }

    // Held still, the ship is hit sooner or later; the game-over line names the pad's buttons.
    WindowPicture padOver, keysOver;
    ASSERT_TRUE(waitFor(
        "5-game-over-pad", 180,
        [](const WindowPicture& p) { return whiteIn(p, bottomLine) > 1500 && whiteIn(p, scoreText) > 100; },
        padOver))
        << "no game over";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(capture(padOver));
    save(padOver, "5-game-over-pad");
    // The mouse moved, the keys are named again.
    ASSERT_TRUE(runner->moveMouse(centreX - 200, centreY - 100));
    ASSERT_TRUE(waitFor(
        "6-game-over-keys", 10,
        [&](const WindowPicture& p) {
            return differingWhite(p, padOver, bottomLine) > 300 && whiteIn(p, bottomLine) > 1500;
        },
        keysOver))
        << "the game-over line did not go back to the keys";

    // Back returns to the title, and Back on the title quits.
    pressButton(buttonBack);
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "Back did not return to the title";
    pressButton(buttonBack);
    const ProgramRunner::Result result = runner->wait(30);
    EXPECT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

}  // namespace
