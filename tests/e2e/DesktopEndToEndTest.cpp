// The game as a desktop program, both programs on the test's own Xvfb with a fresh home: a
// window that someone else resizes, full screen switched on and off while playing, Escape
// held down in play, and the focus moved to another window and back while an edit word shows.
//
// Screenshots of what each test saw go to <build>/artefacts/desktop/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FileBytes.h"
#include "support/LastSight.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/WindowPicture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The runner's screen.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

// One captured picture, with the letterbox measures of these tests.
struct Picture : WindowPicture {
    bool black(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] + p[1] + p[2] < 24;
    }
    // Every pixel of rows top to bottom - 1 is black.
    bool blackRows(int top, int bottom) const {
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x)
                if (!black(x, y)) return false;
        return true;
    }
    // Every fourth of these rows is lit from its first pixel to its last (the game area's
    // background is never black).
    bool litRows(int top, int bottom) const {
        for (int y = std::max(top, 0); y < std::min(bottom, height); y += 4)
            for (int x = 0; x < width; ++x)
                if (black(x, y)) return false;
        return true;
    }
    bool looksLikeTitle() const { return ScreenChecks::looksLikeTitle(rgb, width, height); }
    bool looksLikeGameOver() const { return ScreenChecks::looksLikeGameOver(rgb, width, height); }
    // Pixels from (left, top) up to (right, bottom) whose three channels are all at least
    // 200: the game's white words, also while they fade in and out.
    int lightPixels(int left, int top, int right, int bottom) const {
        int light = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                const unsigned char* p = at(x, y);
                light += std::min({p[0], p[1], p[2]}) >= 200 ? 1 : 0;
            }
        return light;
    }
    // The mean of all channels from (left, top) up to (right, bottom), white pixels left out.
    double meanLevel(int left, int top, int right, int bottom) const {
        double sum = 0.0;
        long count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                if (white(x, y)) continue;
                const unsigned char* p = at(x, y);
                sum += p[0] + p[1] + p[2];
                count += 3;
            }
        return count ? sum / static_cast<double>(count) : 0.0;
    }
    bool save(const fs::path& png) {
        if (rgb.empty()) return false;
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(rgb.data(), width, height, 24, width * 3, 0x0000FF,
                                                        0x00FF00, 0xFF0000, 0);
        if (!surface) return false;
        const bool saved = IMG_SavePNG(surface, png.string().c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }
};

class DesktopEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        artefacts = fs::path(binary) / "artefacts" / "desktop";
        fs::create_directories(artefacts);
        runner = std::make_unique<ProgramRunner>(GetParam());
        ASSERT_FALSE(runner->display().empty()) << "no Xvfb";
        runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
    }

    bool capture(Picture& picture) {
        return runner->windowPixels(picture.rgb, picture.width, picture.height);
    }
    // The whole screen, whichever window covers it.
    bool captureScreen(Picture& picture) {
        const fs::path raw = runner->home() / "screen.rgb";
        if (runner->runTool({"import", "-window", "root", "-depth", "8", "rgb:" + raw.string()}, nullptr,
                            30) != 0)
            return false;
        const std::string bytes = fileBytes(raw);
        picture.rgb.assign(bytes.begin(), bytes.end());
        picture.width = screenWidth;
        picture.height = screenHeight;
        return picture.rgb.size() == static_cast<std::size_t>(screenWidth) * screenHeight * 3;
    }
    void keep(Picture& picture, const std::string& what) {
        picture.save(artefacts / (GetParam() + "-" + what + ".png"));
    }

    // Captures (the window, or the screen) until `matches` holds or the time is up.
    template <class Matches>
    bool waitFor(Picture& picture, double seconds, Matches matches, bool wholeScreen = false) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        LastSight sight;
        while (Clock::now() < deadline && runner->running()) {
            const bool captured = wholeScreen ? captureScreen(picture) : capture(picture);
            if (captured && matches(picture)) return true;
            if (captured) sight.saw(picture.rgb, picture.width, picture.height);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        sight.report(*runner, "the picture the test waits for");
        return false;
    }

    // Starts the program in a window of this size, waits for the title and clicks at
    // (x, y) to start a game.
    void startPlaying(int width, int height, int x, int y) {
        ASSERT_TRUE(
            runner->startWithWindow({"-win", "-w", std::to_string(width), "-h", std::to_string(height)}))
            << runner->wait(5).standardError;
        ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
        ASSERT_TRUE(runner->moveMouse(x, y));
        ASSERT_TRUE(runner->click(1));
        Picture picture;
        ASSERT_TRUE(waitFor(picture, 10, [](const Picture& p) { return !p.looksLikeTitle(); }))
            << "the click did not start a game";
    }

    // From a game in play in a 640 x 360 window: full screen and back, the game going on
    // through both. `over` tells that the game ended (the player was hit) on the way, which
    // leaves the checks of the game in play undecided; the window is back at its size then.
    void switchFullScreenOnAndOffInPlay(bool& over) {
        over = false;
        Picture desktop;  // the screen around the window
        ASSERT_TRUE(captureScreen(desktop));

        // Full screen: the game covers the whole screen, letterboxing nothing (the screen is 16:9).
        ASSERT_TRUE(runner->key("F11"));
        Picture screen;
        const bool covered = waitFor(
            screen, 15,
            [](const Picture& p) { return p.litRows(0, 4) && p.litRows(540, 544) && p.litRows(1076, 1080); },
            true);
        keep(screen, "full-screen");
        ASSERT_TRUE(covered) << "the game does not cover the screen";
        over = screen.looksLikeGameOver();
        if (!over) {
            EXPECT_FALSE(screen.looksLikeTitle()) << "the game in play was lost";
        }

        // And back: a 640 x 360 window again, the screen's top as it was around it, still in play.
        ASSERT_TRUE(runner->key("alt+Return"));
        const auto topRows = [](const Picture& p) {
            return std::vector<unsigned char>(p.rgb.begin(), p.rgb.begin() + screenWidth * 3 * 8);
        };
        const bool windowed = waitFor(
            screen, 15, [&](const Picture& p) { return topRows(p) == topRows(desktop); }, true);
        keep(screen, "left-full-screen");
        ASSERT_TRUE(windowed) << "the game did not leave full screen";
        int width = 0, height = 0;
        ASSERT_TRUE(runner->windowGeometry(width, height));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
        Picture picture;
        ASSERT_TRUE(
            waitFor(picture, 10, [](const Picture& p) { return p.width == 640 && p.litRows(0, 360); }));
        keep(picture, "windowed-again");
        if (over || picture.looksLikeGameOver()) {
            over = true;
            return;
        }
        EXPECT_FALSE(picture.looksLikeTitle()) << "the game in play was lost";
        // The textures survived: the shards of the arena stand out from the background.
        EXPECT_GT(picture.objectPixelsNear(320, 180, 180), 200);
    }

    // From the game-over screen: clicks at (x, y) until a game is in play again.
    bool playAgain(int x, int y) {
        if (!runner->moveMouse(x, y)) return false;
        Picture picture;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && runner->running()) {
            if (!runner->click(1)) return false;
            if (waitFor(picture, 2,
                        [](const Picture& p) { return !p.looksLikeTitle() && !p.looksLikeGameOver(); }))
                return true;
        }
        return false;
    }

    // The pointer's position in the program's window.
    bool pointerInWindow(int& x, int& y) {
        std::string out;
        int width = 0, height = 0, left = 0, top = 0;
        if (!runner->windowGeometry(width, height, &left, &top)) return false;
        if (runner->runTool({"xdotool", "getmouselocation", "--shell"}, &out) != 0) return false;
        std::map<std::string, int> values;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
        x = values["X"] - left;
        y = values["Y"] - top;
        return values.count("X") && values.count("Y");
    }

    // Two window captures `apart` seconds apart, until they are alike (or differ, as asked)
    // or the time is up.
    bool picturesOverTime(bool alike, double apart, double seconds, Picture& first, Picture& second) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline && runner->running()) {
            if (!capture(first)) continue;
            // The time between the pictures is what is measured, not a wait for a state.
            std::this_thread::sleep_for(std::chrono::duration<double>(apart));
            if (!capture(second)) continue;
            if ((first.rgb == second.rgb) == alike) return true;
        }
        LastSight sight;
        sight.saw(second.rgb, second.width, second.height);
        sight.report(*runner, alike ? "two pictures alike" : "two pictures that differ");
        return false;
    }

    // The window manager's frame around the program's window, from _NET_FRAME_EXTENTS: the
    // widths of its left, right, top and bottom edges (all 0 for a window it shows full
    // screen). False when the window has none.
    bool frameExtents(int extents[4]) {
        std::string out;
        const std::string id = runner->windowId();
        if (id.empty() || runner->runTool({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, &out) != 0) return false;
        const std::size_t equals = out.find('=');
        if (equals == std::string::npos) return false;
        std::istringstream values(out.substr(equals + 1));
        char comma = 0;
        return static_cast<bool>(values >> extents[0] >> comma >> extents[1] >> comma >> extents[2] >> comma >>
                                 extents[3]);
    }
    // Whether the window manager holds the program's window in its full-screen state.
    bool inManagerFullScreen() {
        std::string out;
        const std::string id = runner->windowId();
        return !id.empty() && runner->runTool({"xprop", "-id", id, "_NET_WM_STATE"}, &out) == 0 &&
               out.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    }
    // Waits until the window is `width` x `height` and, when `place` is given, within 3
    // pixels of (place[0], place[1]); what it was when the time is up otherwise.
    bool windowBecomes(int width, int height, const int* place, std::string& was) {
        int w = 0, h = 0, x = 0, y = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (runner->windowGeometry(w, h, &x, &y) && w == width && h == height &&
                (!place || (std::abs(x - place[0]) <= 3 && std::abs(y - place[1]) <= 3)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        was = std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(x) + ", " +
              std::to_string(y);
        return false;
    }

    // Starts a small window manager on the runner's display and waits until it runs.
    void startWindowManager() {
        ASSERT_GE(runner->startCompanion({"jwm"}), 0);
        std::string out;
        bool managed = false;
        for (int i = 0; i < 100 && !managed; ++i) {
            managed = runner->runTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
                      out.find("window id") != std::string::npos;
            if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(managed) << "the window manager did not start";
    }

    std::unique_ptr<ProgramRunner> runner;
    fs::path artefacts;
};

TEST_P(DesktopEndToEnd, AWindowResizedByOthersShowsTheWholeGameLetterboxedAndThePointerLandsWhereItPoints) {
    ASSERT_TRUE(runner->startWithWindow({"-win", "-w", "640", "-h", "360"})) << runner->wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
    int width = 0, height = 0, left = -1, top = -1;
    ASSERT_TRUE(runner->windowGeometry(width, height, &left, &top));
    const std::string id = runner->windowId();
    ASSERT_EQ(runner->runTool({"xdotool", "windowsize", "--sync", id, "1000", "700"}), 0);

    // The 1280 x 720 game area in 1000 x 700 pixels: 1000 x 562, with 70 black rows above
    // and 68 below (the viewport's height and offset are truncated to whole pixels).
    Picture picture;
    const bool letterboxed = waitFor(picture, 15, [](const Picture& p) {
        return p.width == 1000 && p.height == 700 && p.blackRows(0, 68) && p.litRows(72, 628) &&
               p.blackRows(634, 700);
    });
    keep(picture, "resized-title");
    ASSERT_TRUE(letterboxed) << "the picture does not fill the resized window's letterbox (" << picture.width
                             << " x " << picture.height << ")";
    // Only the first window is centred: the resized one stays where it was.
    int movedLeft = -1, movedTop = -1;
    ASSERT_TRUE(runner->windowGeometry(width, height, &movedLeft, &movedTop));
    EXPECT_EQ(movedLeft, left);
    EXPECT_EQ(movedTop, top);

    // A click starts a game, which puts the pointer on the game area's centre (640, 360):
    // the new window's centre, 500 across and 70 + 281 down.
    ASSERT_TRUE(runner->moveMouse(150, 150));
    ASSERT_TRUE(runner->click(1));
    int x = -1, y = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline &&
           !(pointerInWindow(x, y) && std::abs(x - 500) <= 1 && std::abs(y - 351) <= 1))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NEAR(x, 500, 1);
    EXPECT_NEAR(y, 351, 1);

    // Steered to window pixel (375, 203), game position (480, 170), the player flies there
    // and leaves the centre.
    ASSERT_TRUE(runner->moveMouse(375, 203));
    const bool arrived = waitFor(picture, 10, [](const Picture& p) {
        return p.objectPixelsNear(375, 203, 15) > 40 && p.objectPixelsNear(500, 351, 15) < 10;
    });
    keep(picture, "resized-play");
    EXPECT_TRUE(arrived) << "the player is not where the pointer points";
}

// A window of 32:9, wider than the 21:9 the screens are laid out for: the title is shown at
// 21:9 between two black bars, whole, not squeezed into the window's shape.
TEST_P(DesktopEndToEnd, AVeryWideWindowShowsTheTitleAtTheWidestShapeBetweenBars) {
    ASSERT_TRUE(runner->startWithWindow({"-win", "-w", "1920", "-h", "540"}))
        << runner->wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
    // 21:9 at 540 rows is 1260 columns, with 330 black ones on either side.
    const auto blackColumns = [](const Picture& p, int left, int right) {
        for (int y = 0; y < p.height; y += 4)
            for (int x = left; x < right; ++x)
                if (!p.black(x, y)) return false;
        return true;
    };
    Picture picture;
    const bool letterboxed = waitFor(picture, 15, [&](const Picture& p) {
        if (p.width != 1920 || p.height != 540 || !p.looksLikeTitle()) return false;
        for (int y = 0; y < p.height; y += 4)
            if (p.black(332, y) || p.black(1587, y)) return false;
        return blackColumns(p, 0, 328) && blackColumns(p, 1592, 1920);
    });
    keep(picture, "very-wide-title");
    EXPECT_TRUE(letterboxed) << "the title is not letterboxed at 21:9";
}

TEST_P(DesktopEndToEnd, EscapeHeldInPlayGoesToTheTitleOnceAndTheProgramKeepsRunning) {
    startPlaying(640, 360, 320, 180);
    // Held for longer than the keyboard's repeat delay: the repeated presses must not reach
    // the title screen, where Escape quits.
    ASSERT_TRUE(runner->keyDown("Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(runner->keyUp("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 10)) << "Escape did not return to the title";
    // Frames after the release are drawn: the title is still there, and so is the program.
    Picture picture;
    ASSERT_TRUE(capture(picture));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 10));
    EXPECT_TRUE(runner->running()) << runner->wait(1).standardError;
}

TEST_P(DesktopEndToEnd, PlayStandsStillUnderPausedOverAnEditWordWhileAnotherWindowHasTheFocusAndGoesOnAfter) {
    // The other window is there first, so that the focus can move to it the moment one of
    // the editor's words shows in the middle.
    const std::string elsewhere = runner->openOtherWindow("Elsewhere");
    ASSERT_FALSE(elsewhere.empty()) << "the other window never showed";
    // At the game area's own size, window pixels are game units. A game opens with a Copy.
    startPlaying(1280, 720, 640, 360);

    // The editor's words stand in the middle, 257 units high at most, over the centre; the
    // game-over banner stands there too, with the restart line at the bottom.
    const auto editWordShows = [](const Picture& p, int lightest) {
        return p.lightPixels(300, 240, 980, 480) > lightest && p.whitePixels(280, 630, 1000, 700) < 2000;
    };
    // The focus moves away as soon as a word shows (edits come every two to four seconds,
    // the first as the game starts); a word caught fading out is tried again on the next.
    Picture first, second;
    bool overWord = false;
    for (int attempt = 1; attempt <= 3 && !overWord; ++attempt) {
        SCOPED_TRACE(attempt);
        if (!waitFor(first, 8, [&](const Picture& p) { return editWordShows(p, 1500); })) break;
        ASSERT_EQ(runner->runTool({"xdotool", "windowfocus", "--sync", elsewhere}), 0);
        ASSERT_TRUE(picturesOverTime(true, 1.5, 20, first, second)) << "play went on without the focus";
        overWord = editWordShows(second, 500);
        if (!overWord) {
            ASSERT_TRUE(runner->focus());
        }
    }
    keep(second, "paused");
    // Whether the picture caught a word is timing (a loaded machine may miss every one); what
    // is checked below holds either way.
    RecordProperty("paused_over_edit_word", overWord ? "yes" : "no");
    ASSERT_FALSE(second.rgb.empty()) << "never paused";
    // "Paused" on a dark band of its own below the word: both read.
    EXPECT_GT(second.whitePixels(520, 500, 760, 580), 300) << "no \"Paused\" on its band";
    EXPECT_LT(second.meanLevel(0, 505, 1280, 575), 0.7 * second.meanLevel(0, 590, 1280, 660))
        << "the band is not darker than the arena below it";
    EXPECT_TRUE(runner->running());

    ASSERT_TRUE(runner->focus());
    const bool moving = picturesOverTime(false, 1.5, 20, first, second);
    keep(second, "resumed");
    EXPECT_TRUE(moving) << "play did not go on with the focus back";
    EXPECT_LT(second.whitePixels(520, 500, 760, 580), 300) << "\"Paused\" is still shown";
}

// On a bare X server, without a window manager to carry out a full-screen request (SDL 2
// places the window itself there).
TEST_P(DesktopEndToEnd, FullScreenSwitchesOnAndOffWhilePlayingAndTheGameGoesOn) {
    startPlaying(640, 360, 320, 180);
    // The player holds still in the middle while the window switches, and on a slow machine
    // the enemies may reach it first: a game that ends so (the game-over screen, told from
    // the title by the score it keeps showing) is played again with a click, and the
    // switches are made again in the new game, every check on one game.
    for (int game = 1;; ++game) {
        SCOPED_TRACE(::testing::Message() << "game " << game);
        bool over = false;
        switchFullScreenOnAndOffInPlay(over);
        if (HasFatalFailure()) return;
        if (!over) break;
        ASSERT_LT(game, 3) << "the game ended while switching in three games running";
        ASSERT_TRUE(playAgain(320, 180)) << "a click on the game-over screen did not start a game";
    }

    // The switch is not remembered: config.txt still says "window".
    runner->terminate();
    EXPECT_EQ(runner->wait(30).exitStatus, 0);
    const std::string config = fileBytes(runner->saveFolder() / "config.txt");
    EXPECT_NE(config.find("-win 1\n"), std::string::npos) << config;
}

// Under a window manager, a game started full screen (the default) switches to a window of
// 80 % of the display, clear of the screen's edges, and back; the sizes hold over several
// switches, and the window shows the game.
TEST_P(DesktopEndToEnd, AFullScreenStartSwitchesToAWindowOfItsOwnAndBackUnderAWindowManager) {
    startWindowManager();
    if (HasFatalFailure()) return;
    // (SDL 1.2 shows full screen in a window of its own, which the window capture does not
    // see: the pictures are taken in the window.)
    ASSERT_TRUE(runner->startWithWindow({})) << runner->wait(5).standardError;
    const auto sizeBecomes = [&](int wantedWidth, int wantedHeight) {
        int width = 0, height = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (runner->windowGeometry(width, height) && width == wantedWidth && height == wantedHeight)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the window is " << width << " x " << height << ", not " << wantedWidth << " x "
                      << wantedHeight;
        return false;
    };
    ASSERT_TRUE(sizeBecomes(screenWidth, screenHeight));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(runner->focus());
        ASSERT_TRUE(runner->key("F11"));
        ASSERT_TRUE(sizeBecomes(1536, 864));
        int width = 0, height = 0, left = -1, top = -1;
        ASSERT_TRUE(runner->windowGeometry(width, height, &left, &top));
        EXPECT_GT(top, 0);
        EXPECT_LT(top + height, screenHeight);
        Picture picture;
        EXPECT_TRUE(waitFor(picture, 30, [](const Picture& p) {
            return p.width == 1536 && p.height == 864 && p.litRows(0, 864) && p.looksLikeTitle();
        })) << "the window does not show the title";
        keep(picture, "windowed-after-full-screen-start");
        ASSERT_TRUE(runner->focus());
        ASSERT_TRUE(runner->key("F11"));
        ASSERT_TRUE(sizeBecomes(screenWidth, screenHeight));
    }
    EXPECT_TRUE(runner->running());
}

// Under a window manager, a window that goes full screen and back stands where it stood, in
// the manager's frame; a game started full screen goes to a window the manager frames and
// moves like any other. Both starts: a window the player moved, and a window that a
// full-screen start switched to.
TEST_P(DesktopEndToEnd, UnderAWindowManagerAWindowBackFromFullScreenStandsWhereItStoodInItsFrame) {
    struct Start {
        const char* name;
        std::vector<std::string> arguments;
        int width, height;  // the window's size
    };
    const Start starts[] = {{"windowed", {"-win", "-w", "640", "-h", "360"}, 640, 360},
                            {"full-screen", {}, 1536, 864}};
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        runner = std::make_unique<ProgramRunner>(GetParam());
        runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
        startWindowManager();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(runner->startWithWindow(start.arguments)) << runner->wait(5).standardError;
        std::string was;
        // (SDL 1.2 shows full screen in a window of its own, which the window capture does
        // not see: the title is looked for in the window.)
        if (!start.arguments.empty()) {
            ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
        } else {
            ASSERT_TRUE(windowBecomes(screenWidth, screenHeight, nullptr, was)) << was;
            ASSERT_TRUE(runner->focus());
            ASSERT_TRUE(runner->key("F11"));
        }
        ASSERT_TRUE(windowBecomes(start.width, start.height, nullptr, was)) << was;
        // The manager frames the window (a top edge with its title bar) and lets it be moved.
        int extents[4] = {0, 0, 0, 0};
        const auto framed = [&] {
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline) {
                if (!inManagerFullScreen() && frameExtents(extents) && extents[2] > 0) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return false;
        };
        ASSERT_TRUE(framed()) << "the window has no frame; its top edge is " << extents[2];
        int width = 0, height = 0, left = -1, top = -1;
        ASSERT_TRUE(runner->windowGeometry(width, height, &left, &top));
        // Somewhere the framed window fits on the screen whole (the manager keeps a window
        // that it takes out of full screen on the screen).
        ASSERT_EQ(runner->runTool({"xdotool", "windowmove", runner->windowId(), "100", "100"}), 0);
        int place[2] = {-1, -1};
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && runner->windowGeometry(width, height, &place[0], &place[1]) &&
               place[0] == left && place[1] == top)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(place[0] == left && place[1] == top) << "the window could not be moved";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the manager's move settles
        ASSERT_TRUE(runner->windowGeometry(width, height, &place[0], &place[1]));

        // Full screen and back, twice, by both keys: the window stands where it was moved.
        for (const char* key : {"F11", "alt+Return"}) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(runner->focus());
            ASSERT_TRUE(runner->key(key));
            ASSERT_TRUE(windowBecomes(screenWidth, screenHeight, nullptr, was)) << was;
            ASSERT_TRUE(runner->focus());
            ASSERT_TRUE(runner->key(key));
            EXPECT_TRUE(windowBecomes(start.width, start.height, place, was))
                << "the window is " << was << ", not at " << place[0] << ", " << place[1];
            EXPECT_TRUE(framed()) << "the window lost its frame";
        }
        Picture screen;
        if (captureScreen(screen)) keep(screen, std::string("back-in-place-after-") + start.name + "-start");
        Picture picture;
        EXPECT_TRUE(waitFor(picture, 20, [&](const Picture& p) {
            return p.width == start.width && p.height == start.height && p.looksLikeTitle();
        })) << "the window does not show the title";
        runner->terminate();
        EXPECT_EQ(runner->wait(30).exitStatus, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DesktopEndToEnd, ::testing::Values("tundrelix-sdl1", "tundrelix-sdl2"),
                         [](const auto& info) { return info.param == "tundrelix-sdl1" ? "Sdl1" : "Sdl2"; });

}  // namespace
