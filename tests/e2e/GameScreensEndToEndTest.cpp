// The game played through its screens as a player would, in real windows: loading spiral,
// title, a click, the player steered around with the mouse, game over by holding still, the
// focus moved away at game over and back, Escape to the title and Escape to quit, with both
// programs on both drawers (the fixed-function one by reporting OpenGL 1.5), each on the
// test's own Xvfb with a fresh home, driven by synthetic mouse and key presses. Afterwards the three saved
// files are checked, and the title's score lines must have changed between its two showings.
//
// Each screen is recognised from the window's pixels: the loading screen by its bright
// background and the reddish lit cells of its grid, the others by the blocks of pure white
// (text and picture outlines) in the middle of the window, since every text and banner of
// the game is drawn white and centred; the player by the pixels that stand out from the
// arena's background where it should be. A screenshot of every screen is kept under
// <build>/artefacts/game-screens/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FileBytes.h"
#include "support/LastSight.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

// The window is opened at the size of the game area, so window pixels are game units.
static constexpr int windowWidth = 1280;
static constexpr int windowHeight = 720;
static constexpr int centreX = windowWidth / 2;
static constexpr int centreY = windowHeight / 2;
static const std::string bom = "\xEF\xBB\xBF";
// Pure white: every channel at least this.
static constexpr int whiteLevel = WindowPicture::whiteLevel;
// The score sits at the top left, the ability panel and its hint at the right: the centred
// texts and banners are looked for in the middle columns only, 340 pixels either side of
// the centre, which cuts the widest pictures (title 850, "GameOver" 734) down to 680.
static constexpr int middleLeft = 300;
static constexpr int middleRight = 980;

using Picture = WindowPicture;

// Rows holding white pixels, grouped into blocks with their extent.
struct WhiteBlock {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    int width() const { return right - left + 1; }
    int centre() const { return (left + right) / 2; }
    bool centred() const { return std::abs(centre() - centreX) <= 40; }
    std::string describe() const {
        std::ostringstream out;
        out << "[x " << left << ".." << right << ", y " << top << ".." << bottom << "]";
        return out.str();
    }
};

static std::vector<WhiteBlock> whiteBlocks(const Picture& picture) {
    // Rows a few pixels apart belong to the same line of text or picture.
    constexpr int rowGap = 6;
    constexpr int pixelsPerRow = 3;
    std::vector<WhiteBlock> blocks;
    int lastRow = -1000;
    for (int y = 0; y < picture.height; ++y) {
        int count = 0;
        int left = picture.width;
        int right = -1;
        for (int x = middleLeft; x < std::min(middleRight, picture.width); ++x) {
            if (!picture.white(x, y)) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (count < pixelsPerRow) continue;
        if (y - lastRow > rowGap || blocks.empty()) {
            blocks.push_back(WhiteBlock{y, y, left, right});
        } else {
            WhiteBlock& block = blocks.back();
            block.bottom = y;
            block.left = std::min(block.left, left);
            block.right = std::max(block.right, right);
        }
        lastRow = y;
    }
    return blocks;
}

static std::string describe(const std::vector<WhiteBlock>& blocks) {
    std::string text;
    for (const WhiteBlock& block : blocks) text += block.describe() + " ";
    return text.empty() ? "no white" : text;
}

// The loading screen: a light, neutral-to-bluish background (white fading to blue-grey) and
// the reddish squares of lit cells, all inside the columns the spiral can reach.
static bool looksLikeLoading(const Picture& picture, std::string& why) {
    const unsigned char* corner = picture.at(4, 4);
    if (corner[0] < 180 || corner[1] < 180 || corner[2] < 180 || corner[2] + 5 < corner[0]) {
        why = "corner not light";
        return false;
    }
    int reddish = 0;
    int left = picture.width;
    int right = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            if (p[0] > p[2] + 25 && p[0] > p[1] + 25) {
                ++reddish;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (reddish < 200) {
        why = "no lit cells";
        return false;
    }
    // Spiral cells lie in columns 3 to 12 of 16, their lit neighbours in 2 to 13.
    const int cell = picture.width / 16;
    if (left < 2 * cell || right >= 14 * cell) {
        why = "lit cells outside the spiral's columns";
        return false;
    }
    return true;
}

// The title: the title image at the top (850 pixels wide, white outlines), the heading and
// the score lines in the middle, the instruction line at the bottom, all centred.
static bool looksLikeTitle(const std::vector<WhiteBlock>& blocks) {
    bool titleImage = false;
    int middleLines = 0;
    bool instruction = false;
    for (const WhiteBlock& block : blocks) {
        if (!block.centred()) continue;
        if (block.top < 120 && block.bottom > 150 && block.width() >= 650) titleImage = true;
        if (block.top > 280 && block.bottom < 480 && block.width() < 300) ++middleLines;
        if (block.top > 600 && block.width() >= 300) instruction = true;
    }
    return titleImage && middleLines >= 2 && instruction;
}

// The game-over screen: the wide "GameOver" banner in the middle and the restart line at
// the bottom ("New High Score!" near the top only after a game that beat the best).
static bool looksLikeGameOver(const std::vector<WhiteBlock>& blocks) {
    bool banner = false;
    bool restart = false;
    for (const WhiteBlock& block : blocks) {
        if (!block.centred()) continue;
        if (block.top < 360 && block.bottom > 360 && block.width() >= 600) banner = true;
        if (block.top > 600 && block.width() >= 400) restart = true;
    }
    return banner && restart;
}

// The game-over screen by area: the restart line across the bottom, which is not there in
// play.
static bool gameOverTextsShow(const Picture& picture) {
    return picture.whitePixels(280, 630, 1000, 700) > 2000;
}

// "New High Score!" across the top middle.
static bool newHighScoreShows(const Picture& picture) {
    return picture.whitePixels(440, 60, 840, 120) > 800;
}

// The word "Paused" on its band below the middle.
static bool pausedWordShows(const Picture& picture) {
    return picture.whitePixels(520, 500, 760, 580) > 300;
}

static bool looksLikeTitleToo(const Picture& picture) {
    return ScreenChecks::looksLikeTitle(picture.rgb, picture.width, picture.height);
}

// The play state: the score at the top left, and neither the title nor the game-over screen.
static bool looksLikePlay(const Picture& picture, const std::vector<WhiteBlock>& blocks) {
    int scoreText = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 20; x < 260; ++x) scoreText += picture.white(x, y) ? 1 : 0;
    }
    if (scoreText < 100) return false;
    for (const WhiteBlock& block : blocks) {
        if (block.top < 120 && block.width() >= 650) return false;                        // the title image
        if (block.top < 360 && block.bottom > 360 && block.width() >= 600) return false;  // "GameOver"
    }
    return true;
}

// A rectangle of the window, in pixels.
struct Area {
    int left, top, right, bottom;
};

// Where the title screen's two score lines are drawn.
static constexpr Area scoreLinesArea{500, 360, 780, 450};

// Pixels inside `area` that are pure white in one picture and not in the other.
static int differingWhitePixels(const Picture& a, const Picture& b, const Area& area) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differing = 0;
    for (int y = area.top; y < std::min(area.bottom, a.height); ++y) {
        for (int x = area.left; x < std::min(area.right, a.width); ++x) {
            differing += a.white(x, y) != b.white(x, y) ? 1 : 0;
        }
    }
    return differing;
}

// Pixels that are pure white in one picture and not in the other, for each line of text in
// `area`: rows with white in either picture, apart from blank rows, make one line.
static std::vector<int> differingWhitePixelsPerLine(const Picture& a, const Picture& b, const Area& area) {
    std::vector<int> lines;
    if (a.width != b.width || a.height != b.height) return lines;
    bool inLine = false;
    for (int y = area.top; y < std::min(area.bottom, a.height); ++y) {
        int white = 0;
        int differing = 0;
        for (int x = area.left; x < std::min(area.right, a.width); ++x) {
            white += a.white(x, y) || b.white(x, y) ? 1 : 0;
            differing += a.white(x, y) != b.white(x, y) ? 1 : 0;
        }
        if (white == 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back(0);
        inLine = true;
        lines.back() += differing;
    }
    return lines;
}

struct Variant {
    const char* program;
    bool fixedFunction;  // forces the fixed-function drawer by reporting OpenGL 1.5
    const char* label;
};

// Names the variant in test output.
static void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.label;
}

class GameScreensEndToEndTest : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure(windowWidth, windowHeight).empty()) << "no X server";
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        artefacts = std::filesystem::path(binary) / "artefacts" / "game-screens";
        std::filesystem::create_directories(artefacts);
        // Pictures of an earlier run of this variant would be mistaken for this run's.
        const std::string prefix = std::string(GetParam().label) + "-";
        for (const auto& entry : std::filesystem::directory_iterator(artefacts)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path());
        }
        ASSERT_TRUE(std::filesystem::exists(ProgramRunner::programPath(GetParam().program)));
    }

    std::filesystem::path artefact(const std::string& screen) const {
        return artefacts / (std::string(GetParam().label) + "-" + screen + ".png");
    }

    // The program's window as it is on screen now, read straight from the X server (quick
    // enough for the short loading screen); its size is kept from the first read.
    bool capture(ProgramRunner& runner, Picture& out) {
        if (!runner.windowPixels(out.rgb, out.width, out.height)) return false;
        if (!windowKnown) {
            window.width = out.width;
            window.height = out.height;
            windowKnown = true;
        }
        return true;
    }

    // Keeps a picture as a PNG artefact.
    static void savePicture(Picture& picture, const std::filesystem::path& png) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(picture.rgb.data(), picture.width, picture.height, 24,
                                                        picture.width * 3, 0x0000FF, 0x00FF00, 0xFF0000, 0);
        if (!surface) return;
        IMG_SavePNG(surface, png.string().c_str());
        SDL_FreeSurface(surface);
    }

    // Captures until `matches` holds or the time is up. The matching picture is kept under
    // the screen's artefact name, or else the last one seen, for a look at what was there.
    template <class Matches>
    bool waitForScreen(ProgramRunner& runner, const std::string& screen, double seconds, Matches matches,
                       std::string& lastSeen, Picture* shown = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        Picture picture;
        bool seenAny = false;
        while (std::chrono::steady_clock::now() < deadline && runner.running()) {
            if (capture(runner, picture) && windowKnown) {
                seenAny = true;
                if (matches(picture, lastSeen)) {
                    savePicture(picture, artefact(screen));
                    if (shown) *shown = picture;
                    return true;
                }
            }
        }
        if (seenAny) savePicture(picture, artefact(screen + "-not-seen"));
        if (!runner.running()) {
            const ProgramRunner::Result result = runner.wait(5);
            lastSeen += " (the program ended: status " + std::to_string(result.exitStatus) + ", signal " +
                        std::to_string(result.signal) + ")";
        }
        LastSight sight;
        if (seenAny) sight.saw(picture.rgb, picture.width, picture.height);
        sight.report(runner, screen + " (" + lastSeen + ")");
        return false;
    }

    // The title screen fades in from a flat colour, and its pure white grows over the last
    // frames of the fade: after `seen` matched, captures go on until the score lines are
    // the same in captures at least `steadyMilliseconds` apart, so two titles are compared
    // as they stand, not at whatever moment of their fades the first match fell.
    bool waitForSteadyTitle(ProgramRunner& runner, const Picture& seen, double seconds, Picture& steady,
                            std::string& lastSeen) {
        constexpr auto steadyMilliseconds = std::chrono::milliseconds(300);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        Picture earlier = seen;
        auto earlierAt = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline && runner.running()) {
            std::this_thread::sleep_for(steadyMilliseconds);
            Picture now;
            if (!capture(runner, now)) continue;
            const int changed = differingWhitePixels(earlier, now, scoreLinesArea);
            const auto nowAt = std::chrono::steady_clock::now();
            if (changed == 0 && nowAt - earlierAt >= steadyMilliseconds) {
                steady = now;
                return true;
            }
            lastSeen = std::to_string(changed) + " score-line pixels still changing";
            earlier = now;
            earlierAt = nowAt;
        }
        LastSight sight;
        sight.saw(earlier.rgb, earlier.width, earlier.height);
        sight.report(runner, "a steady title (" + lastSeen + ")");
        return false;
    }

    // Launches the program (again, while the loading screen is missed), sees the loading
    // screen and the title, clicks into a game and steers the player around. `hit` tells
    // that the player was hit before the steering was done (enemies home in on it).
    void launchAndSteer(std::unique_ptr<ProgramRunner>& runner, Picture& firstTitle, bool& hit) {
        const Variant variant = GetParam();
        const std::vector<std::string> arguments = {"-win", "-w", std::to_string(windowWidth), "-h",
                                                    std::to_string(windowHeight)};
        hit = false;
        // The loading screen lasts well under a second, so capturing starts with the program,
        // and a launch whose captures all missed it is tried again; the screens after it are
        // checked on the launch that showed it.
        bool loadingSeen = false;
        std::string why;
        for (int attempt = 1; attempt <= 3 && !loadingSeen; ++attempt) {
            runner.reset();
            windowKnown = false;
            runner = std::make_unique<ProgramRunner>(variant.program);
            if (variant.fixedFunction) runner->setEnvironment("MESA_GL_VERSION_OVERRIDE", std::string("1.5"));
            runner->setEnvironment("SDL_AUDIODRIVER", "dummy");
            // A last score no game makes (and that reads as itself: a negative one reads as 0),
            // so that the "Last: " line changes after any game, even one that scores 0; the
            // best is 0, which a game that scores beats.
            std::filesystem::create_directories(runner->saveFolder());
            std::ofstream(runner->saveFolder() / "highScores.txt", std::ios::binary) << bom << "0\n999999\n";
            ASSERT_TRUE(runner->start(arguments)) << "launch " << attempt;
            loadingSeen = waitForScreen(
                *runner, "1-loading", 15,
                [](const Picture& picture, std::string& seen) { return looksLikeLoading(picture, seen); },
                why);
        }
        ASSERT_TRUE(loadingSeen) << "the loading spiral was never captured (last: " << why << ")";
        // The keys below go to the focused window; a closed window's focus is not handed on.
        ASSERT_TRUE(runner->focus());
        EXPECT_EQ(window.width, windowWidth);
        EXPECT_EQ(window.height, windowHeight);

        std::string seen;
        auto blocksMatch = [](bool (*rule)(const std::vector<WhiteBlock>&)) {
            return [rule](const Picture& picture, std::string& last) {
                const std::vector<WhiteBlock> blocks = whiteBlocks(picture);
                last = describe(blocks);
                return rule(blocks);
            };
        };

        Picture titleSeen;
        ASSERT_TRUE(waitForScreen(*runner, "2-title", 30, blocksMatch(looksLikeTitle), seen, &titleSeen))
            << "title screen not seen; last: " << seen;
        ASSERT_TRUE(waitForSteadyTitle(*runner, titleSeen, 20, firstTitle, seen))
            << "the title screen never settled: " << seen;
        EXPECT_TRUE(looksLikeTitleToo(firstTitle)) << "no instruction line across the bottom";

        // A click in the middle starts a game with the player under the mouse.
        ASSERT_TRUE(runner->moveMouse(centreX, centreY));
        ASSERT_TRUE(runner->click(1));
        Picture arena;
        ASSERT_TRUE(waitForScreen(
            *runner, "3-play", 10,
            [](const Picture& picture, std::string& last) {
                const std::vector<WhiteBlock> blocks = whiteBlocks(picture);
                last = describe(blocks) + "; " +
                       std::to_string(picture.objectPixelsNear(centreX, centreY, 30)) +
                       " player pixels in the middle";
                return looksLikePlay(picture, blocks) && !looksLikeTitleToo(picture) &&
                       picture.objectPixelsNear(centreX, centreY, 30) > 40;
            },
            seen, &arena))
            << "play state with the player in the middle not seen; last: " << seen;

        // Steering: the player follows the mouse to three points in turn and leaves the one
        // before each. The enemies home in on the player from all sides and reach it within
        // seconds; a loaded machine gives them time between the test's steps. So each step is
        // a short one, which the player makes at once, towards the side with the fewest enemies
        // and bullets around it in the last picture. The points keep off the editor's words
        // across the middle band (rows 280 to 440), the score at the top left, the ability
        // panel at the top right and the edges.
        struct Point {
            int x, y;
        };
        const auto safestPoint = [](const Picture& picture, const Point& from) {
            static constexpr int stride = 170;
            static constexpr int diagonal = 120;
            static constexpr Point offsets[] = {
                {stride, 0},          {-stride, 0},          {0, stride},           {0, -stride},
                {diagonal, diagonal}, {-diagonal, diagonal}, {diagonal, -diagonal}, {-diagonal, -diagonal}};
            Point safest = from;
            int fewest = -1;
            for (const Point& offset : offsets) {
                const Point candidate{from.x + offset.x, from.y + offset.y};
                const bool clear = candidate.x >= 100 && candidate.x <= windowWidth - 100 &&
                                   candidate.y >= 150 && candidate.y <= windowHeight - 110 &&
                                   (candidate.y < 250 || candidate.y > 470) &&
                                   !(candidate.x < 330 && candidate.y < 200) &&
                                   !(candidate.x > windowWidth - 280 && candidate.y < 260);
                if (!clear) continue;
                const int around = picture.objectPixelsNear(candidate.x, candidate.y, 110);
                if (fewest < 0 || around < fewest) {
                    safest = candidate;
                    fewest = around;
                }
            }
            return safest;
        };
        Point previous{centreX, centreY};
        bool first = true;
        Picture steered = arena;
        for (int step = 1; step <= 3; ++step) {
            const Point point = safestPoint(steered, previous);
            SCOPED_TRACE(::testing::Message()
                         << "step " << step << ": steering to " << point.x << ", " << point.y);
            ASSERT_TRUE(runner->moveMouse(point.x, point.y));
            ASSERT_TRUE(waitForScreen(
                *runner, "4-steered", 8,
                [&](const Picture& picture, std::string& last) {
                    const int here = picture.objectPixelsNear(point.x, point.y, 30);
                    const int before = first ? 0 : picture.objectPixelsNear(previous.x, previous.y, 20);
                    last = std::to_string(here) + " pixels at the point, " + std::to_string(before) +
                           " at the one before";
                    return (here > 40 && before < 15) || gameOverTextsShow(picture);
                },
                seen, &steered))
                << "the player did not follow the mouse: " << seen;
            if (gameOverTextsShow(steered)) {
                hit = true;
                return;
            }
            previous = point;
            first = false;
        }
    }

    bool windowKnown = false;
    Picture window;  // only its size is used
    std::filesystem::path artefacts;
};

TEST_P(GameScreensEndToEndTest,
       LoadingTitleClickSteerHoldStillUntilGameOverThenEscapeTwiceKeepsFilesAndScores) {
    // A game in which the player is hit before the steering is done is played again from a
    // fresh launch, so that every check below is made on one game.
    std::unique_ptr<ProgramRunner> runner;
    Picture firstTitle;
    for (int launch = 1;; ++launch) {
        bool hit = false;
        launchAndSteer(runner, firstTitle, hit);
        if (HasFatalFailure()) return;
        if (!hit) break;
        ASSERT_LT(launch, 3) << "the player was hit while steering in three games running";
    }

    std::string seen;
    auto blocksMatch = [](bool (*rule)(const std::vector<WhiteBlock>&)) {
        return [rule](const Picture& picture, std::string& last) {
            const std::vector<WhiteBlock> blocks = whiteBlocks(picture);
            last = describe(blocks);
            return rule(blocks);
        };
    };
    Picture titleSeen;

    // Holding the mouse still, the player is hit sooner or later.
    Picture gameOver;
    ASSERT_TRUE(waitForScreen(
        *runner, "5-game-over", 180,
        [](const Picture& picture, std::string& last) {
            const std::vector<WhiteBlock> blocks = whiteBlocks(picture);
            last = describe(blocks);
            return looksLikeGameOver(blocks) && gameOverTextsShow(picture);
        },
        seen, &gameOver))
        << "no game over while holding still; last: " << seen;
    const bool newHighScoreShown = newHighScoreShows(gameOver);

    // With the focus elsewhere, a game over has nothing to pause: the screen goes on (its
    // background moves) without the word "Paused".
    const std::string elsewhere = runner->openOtherWindow("Elsewhere");
    ASSERT_FALSE(elsewhere.empty()) << "the other window never showed";
    ASSERT_EQ(runner->runTool({"xdotool", "windowfocus", "--sync", elsewhere}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Picture away, awayLater;
    ASSERT_TRUE(capture(*runner, away));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(capture(*runner, awayLater));
    savePicture(awayLater, artefact("5-game-over-away"));
    EXPECT_FALSE(pausedWordShows(away) || pausedWordShows(awayLater))
        << "\"Paused\" over the game-over screen";
    EXPECT_NE(away.rgb, awayLater.rgb) << "the game-over screen stood still with the focus elsewhere";
    EXPECT_TRUE(gameOverTextsShow(awayLater));
    ASSERT_TRUE(runner->focus());

    ASSERT_TRUE(runner->key("Escape"));
    ASSERT_TRUE(waitForScreen(*runner, "6-title-again", 30, blocksMatch(looksLikeTitle), seen, &titleSeen))
        << "title screen not seen after Escape; last: " << seen;
    Picture secondTitle;
    ASSERT_TRUE(waitForSteadyTitle(*runner, titleSeen, 20, secondTitle, seen))
        << "the title screen never settled after Escape: " << seen;
    EXPECT_TRUE(looksLikeTitleToo(secondTitle)) << "no instruction line across the bottom after Escape";

    ASSERT_TRUE(runner->key("Escape"));
    const ProgramRunner::Result result = runner->wait(30);
    EXPECT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");

    const std::filesystem::path folder = runner->saveFolder();
    EXPECT_EQ(fileBytes(folder / "config.txt"), bom + "-a SDL\n-h 720\n-help 0\n-m 0\n-w 1280\n-win 1\n");
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"),
              bom +
                  "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\n"
                  "P1Up CursorUp\nEscape Escape\nConfirm Joy0Button0\nDelete Joy0Button1\n"
                  "Copy Joy0Button2\nPaste Joy0Button3\nReplay Joy0Button3\nUndo Joy0Button4\nSelectAll "
                  "Joy0Button5\n"
                  "Escape Joy0Button6\nPause Joy0Button7\nAction Space\nPause p\nAction z\n");
    // Best and last score: both the score of the one game played (it ties or beats the best
    // of 0), after the byte-order mark.
    const std::string scores = fileBytes(folder / "highScores.txt");
    ASSERT_GE(scores.size(), 3u) << "highScores.txt missing or empty";
    EXPECT_EQ(scores.substr(0, 3), bom);
    std::istringstream lines(scores.substr(3));
    std::string best;
    std::string last;
    ASSERT_TRUE(std::getline(lines, best));
    ASSERT_TRUE(std::getline(lines, last));
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.find_first_not_of("0123456789"), std::string::npos) << best;
    EXPECT_EQ(best, last);
    EXPECT_EQ(scores.substr(3), best + "\n" + best + "\n");
    // The best held before was 0: only a game that scored beat it.
    EXPECT_EQ(newHighScoreShown, best != "0") << "a game of " << best;

    // The "Hi: "/"Last: " lines between the two title screens: "Last: 999999" always becomes the
    // game's score, "Hi: 0" only when the game scored. Both titles were captured steady (no
    // pure-white pixel of the score lines changing between captures), so every differing
    // pixel is a changed glyph: one digit drawn in place of another changes a few dozen
    // pixels of its line, a line drawn the same changes at most a stray pixel or two.
    constexpr int changedPixelsPerLine = 10;
    const std::vector<int> changed = differingWhitePixelsPerLine(firstTitle, secondTitle, scoreLinesArea);
    std::string perLine;
    for (int pixels : changed) perLine += std::to_string(pixels) + " ";
    RecordProperty("score_line_pixels_changed", perLine);
    ASSERT_EQ(changed.size(), 2u) << "score lines found: " << perLine;
    if (best == "0") {
        EXPECT_LE(changed[0], changedPixelsPerLine) << "the best of 0 changed after a game of 0: " << perLine;
    } else {
        EXPECT_GT(changed[0], changedPixelsPerLine) << "the title shows the old best after a game of " << best
                                                    << " (pixels changed per line: " << perLine << ")";
    }
    EXPECT_GT(changed[1], changedPixelsPerLine) << "the title shows the old last score after a game of "
                                                << best << " (pixels changed per line: " << perLine << ")";
}

// The white ink of the text in a game-area rectangle drawn `scale` window pixels to the
// unit from window pixel (left, top), column by column in bins of `binUnits` game units:
// every pixel's brightness above the background's (the median of the rectangle, which text
// covers less than half of), 1 for a pixel of white, beyond a little noise of the
// background's own, and in units of the game area's (so the same text has the same ink in
// any window).
static std::vector<double> textInkProfile(const Picture& picture, const Area& area, double scale, int left,
                                          int top, double binUnits) {
    const int x0 = left + static_cast<int>(std::lround(area.left * scale));
    const int x1 = left + static_cast<int>(std::lround(area.right * scale));
    const int y0 = top + static_cast<int>(std::lround(area.top * scale));
    const int y1 = top + static_cast<int>(std::lround(area.bottom * scale));
    std::vector<int> brightness;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            brightness.push_back((p[0] + p[1] + p[2]) / 3);
        }
    std::vector<double> profile(static_cast<std::size_t>(std::ceil((area.right - area.left) / binUnits)),
                                0.0);
    if (brightness.empty()) return profile;
    std::vector<int> sorted = brightness;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const int background = sorted[sorted.size() / 2];
    constexpr int noise = 10;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int b = brightness[static_cast<std::size_t>((y - y0) * (x1 - x0) + (x - x0))];
            if (b <= background + noise) continue;
            const double units = ((x - left) + 0.5) / scale - area.left;
            const std::size_t bin =
                std::min(profile.size() - 1, static_cast<std::size_t>(std::max(0.0, units / binUnits)));
            profile[bin] += static_cast<double>(b - background) / (255 - background) / (scale * scale);
        }
    return profile;
}

TEST_P(GameScreensEndToEndTest, InAWindowResizedTo300By600TheTitlesScoreLinesKeepTheirInk) {
    // The title's small score lines ("Hi: 0", "Last: 0") in a 1280 x 720 window (one pixel
    // to the unit) and in the narrowest window the command line takes made narrower still,
    // as a window manager may: 300 x 600, the game area letterboxed to 300 x 225 pixels,
    // under a quarter of a pixel to the unit. Text that keeps its glyphs keeps their ink
    // where they stand, column by column; drawn from the full-size glyph pages, the small
    // font's thin strokes fell between the pixels or were doubled up ("Hi: 0" read "+ 1").
    // Both pictures are kept as artefacts.
    struct Window {
        const char* name;
        int launchWidth, launchHeight;  // as the command line gives it
        int width, height;              // as resized
        double scale;                   // window pixels to the game unit
        int left, top;                  // the game area's corner in the window
    };
    const Window windows[] = {{"full-size-title", 1280, 720, 1280, 720, 1.0, 0, 0},
                              {"small-window-title", 320, 600, 300, 600, 300.0 / 1280.0, 0, (600 - 225) / 2}};
    // Bins of two pixels of the small window: a glyph's ink may spread a pixel either way.
    constexpr double binUnits = 2 * 1280.0 / 300.0;
    std::vector<double> profiles[2];
    for (int w = 0; w < 2; ++w) {
        const Window& window = windows[w];
        SCOPED_TRACE(window.name);
        ProgramRunner runner(GetParam().program);
        if (GetParam().fixedFunction) runner.setEnvironment("MESA_GL_VERSION_OVERRIDE", std::string("1.5"));
        runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
        ASSERT_TRUE(runner.startWithWindow(
            {"-win", "-w", std::to_string(window.launchWidth), "-h", std::to_string(window.launchHeight)}));
        if (window.width != window.launchWidth || window.height != window.launchHeight) {
            ASSERT_EQ(runner.runTool({"xdotool", "windowsize", "--sync", runner.windowId(),
                                      std::to_string(window.width), std::to_string(window.height)}),
                      0);
        }
        // The title once its fade is over: the score lines' ink stands still between captures.
        Picture title;
        double total = 0, earlierTotal = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline && runner.running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (!runner.windowPixels(title.rgb, title.width, title.height) || title.width != window.width ||
                title.height != window.height)
                continue;
            // A program that has not taken the new size yet still draws the old letterbox.
            if (window.top > 0) {
                const unsigned char* bar = title.at(window.width / 2, window.top - 3);
                const unsigned char* area = title.at(window.width / 2, window.top + 3);
                if (bar[0] + bar[1] + bar[2] > 30 || area[0] + area[1] + area[2] <= 30) continue;
            }
            profiles[w] =
                textInkProfile(title, scoreLinesArea, window.scale, window.left, window.top, binUnits);
            total = 0;
            for (double ink : profiles[w]) total += ink;
            if (total > 0 && std::abs(total - earlierTotal) <= 0.02 * total) break;
            earlierTotal = total;
        }
        savePicture(title, artefact(window.name));
        if (total <= 0) {
            LastSight sight;
            sight.saw(title.rgb, title.width, title.height);
            sight.report(runner, std::string("a steady title in the ") + window.name);
        }
        ASSERT_GT(total, 0) << "no steady title";
        ASSERT_TRUE(runner.terminate());
        runner.wait(30);
    }
    // Where the full-size text has ink, the small window's has about as much.
    double total = 0, misplaced = 0;
    std::string bins;
    for (std::size_t k = 0; k < profiles[0].size(); ++k) {
        total += profiles[0][k];
        misplaced += std::abs(profiles[1][k] - profiles[0][k]);
        bins += std::to_string(static_cast<int>(profiles[0][k])) + "/" +
                std::to_string(static_cast<int>(profiles[1][k])) + " ";
    }
    RecordProperty("ink_misplaced", std::to_string(misplaced / total));
    EXPECT_LT(misplaced, 0.25 * total) << "score lines' ink per bin, full size / small window: " << bins;
}

// A tiling window manager gives every new window its tile's size as it maps it, before the
// program has seen its window appear (tests/hooks/TilingWindowManager.cpp): the program takes
// that size as it takes any resize, and the title is letterboxed into the 300 x 600 tile, not
// drawn in the 320 x 600 layout it asked for.
TEST_P(GameScreensEndToEndTest, UnderAWindowManagerThatTilesEachNewWindowTheTitleIsLaidOutForTheTile) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    constexpr int tileWidth = 300, tileHeight = 600, areaTop = (600 - 225) / 2;
    ProgramRunner runner(GetParam().program);
    if (GetParam().fixedFunction) runner.setEnvironment("MESA_GL_VERSION_OVERRIDE", std::string("1.5"));
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const std::string manager =
        (std::filesystem::path(binary) / "test-hooks" / "tundrelix-tiling-wm").string();
    ASSERT_GE(runner.startCompanion({manager, std::to_string(tileWidth), std::to_string(tileHeight)}), 0);
    bool managing = false;
    for (int i = 0; i < 100 && !managing; ++i) {
        managing = !runner.windowsNamed("tiling window manager").empty();
        if (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(managing) << "the tiling window manager did not start";
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "600"})) << runner.wait(5).standardError;
    std::string lastSeen = "nothing";
    const bool laidOut = waitForScreen(
        runner, "tiled-title", 40,
        [&](const Picture& picture, std::string& seen) {
            if (picture.width != tileWidth || picture.height != tileHeight) {
                seen =
                    "a window of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
                return false;
            }
            // The 300-pixel letterbox: a dark bar just above the game area, the area lit below.
            const unsigned char* bar = picture.at(tileWidth / 2, areaTop - 3);
            const unsigned char* area = picture.at(tileWidth / 2, areaTop + 3);
            seen = "the bar's pixel " + std::to_string(bar[0] + bar[1] + bar[2]) + ", the area's " +
                   std::to_string(area[0] + area[1] + area[2]) + " (sums of the three channels)";
            return bar[0] + bar[1] + bar[2] <= 30 && area[0] + area[1] + area[2] > 30;
        },
        lastSeen);
    const bool running = runner.running();
    ASSERT_TRUE(runner.terminate() || !running);
    const ProgramRunner::Result result = runner.wait(30);
    EXPECT_TRUE(laidOut) << "last seen: " << lastSeen << "; kept as " << artefact("tiled-title-not-seen")
                         << "; the program " << (running ? "ran" : "had ended") << ", status "
                         << result.exitStatus << ", standard error:\n"
                         << result.standardError;
}

INSTANTIATE_TEST_SUITE_P(BothProgramsBothDrawers, GameScreensEndToEndTest,
                         ::testing::Values(Variant{"tundrelix-sdl2", false, "sdl2-shader"},
                                           Variant{"tundrelix-sdl2", true, "sdl2-fixed-function"},
                                           Variant{"tundrelix-sdl1", false, "sdl1-shader"},
                                           Variant{"tundrelix-sdl1", true, "sdl1-fixed-function"}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             std::string name = info.param.label;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
