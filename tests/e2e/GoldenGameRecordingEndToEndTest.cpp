// The golden games' recorder: both programs played to their game over by a scripted player,
// each game's lastGame.replay kept under tests/data/replays. It runs only when asked for
// (scripts/record-golden-games.sh sets TUNDRELIX_RECORD_GOLDEN_GAMES to the folder to fill);
// otherwise every case is skipped.
//
// The player looks at the window's pixels a dozen times a second and steers the mouse (or the
// gamepad's stick) a short way towards the side with the least in it, away from the edges,
// while it works the keys or the pad's buttons on a schedule of its own: the clipboard chords
// (Ctrl+C, then a burst of Ctrl+V), undo, select all and delete, a pause, now and then a
// click. A pickup near by draws it when the way there is clear. Once its game's time is up it
// holds still until an enemy gets the ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Input { mouseAndKeys, gamepad };

// One golden game: the program, its window (game units are window pixels), how it is played
// and for how long the player keeps its ship away from harm.
struct GoldenGame {
    std::string name;
    std::string program;
    int width = 1280;
    int height = 720;
    Input input = Input::mouseAndKeys;
    double evadeSeconds = 30;
    double pasteEvery = 4.0;  // seconds between two clipboard rounds (Ctrl+C, then Ctrl+V bursts)
    int pastesPerBurst = 4;
    int attempts = 1;  // games played; the longest is kept
    // Ctrl+Z and Ctrl+A with Delete on their schedule; the long game leaves them out, so that
    // its arena grows as far as the game lets it.
    bool clearsArena = true;
};

const GoldenGame games[] = {
    {"sdl2-mouse-keys", "tundrelix-sdl2", 1280, 720, Input::mouseAndKeys, 60, 4.0, 4, 3},
    {"sdl1-mouse-keys", "tundrelix-sdl1", 1280, 720, Input::mouseAndKeys, 60, 5.0, 3, 3},
    {"sdl2-gamepad", "tundrelix-sdl2", 1280, 720, Input::gamepad, 50, 4.0, 4, 3},
    {"sdl2-window-16by10", "tundrelix-sdl2", 1280, 800, Input::mouseAndKeys, 45, 4.5, 4, 3},
    {"sdl1-window-16by10", "tundrelix-sdl1", 1280, 800, Input::mouseAndKeys, 30, 4.5, 2},
    {"sdl2-long-heavy-arena", "tundrelix-sdl2", 1280, 720, Input::mouseAndKeys, 240, 3.0, 6, 3, false},
    {"sdl1-short", "tundrelix-sdl1", 1280, 720, Input::mouseAndKeys, 4, 4.0, 2},
    {"sdl2-paste-bursts", "tundrelix-sdl2", 1280, 720, Input::mouseAndKeys, 80, 1.5, 10, 3},
};

// The gamepad's numbers in the pad script (SDL's game-controller axes and buttons).
constexpr int padLeftX = 0, padLeftY = 1;
constexpr int padA = 0, padB = 1, padX = 2, padY = 3, padStart = 6, padLeftShoulder = 9, padRightShoulder = 10;

// Where the ship is: it eases a tenth of the way to its target every update, 60 a second.
struct ShipEstimate {
    double x = 0, y = 0;
    void follow(double targetX, double targetY, double seconds) {
        const double kept = std::pow(0.9, seconds * 60.0);
        x = targetX + (x - targetX) * kept;
        y = targetY + (y - targetY) * kept;
    }
};

// How crowded the picture is near each point: object pixels (not background, not white text)
// counted on a coarse grid, with the ship's own cells, the score and the ability panel left out.
class DangerMap {
public:
    static constexpr int cell = 16;

    DangerMap(const WindowPicture& picture, const ShipEstimate& ship) : columns(picture.width / cell), rows(picture.height / cell) {
        counts.assign(static_cast<std::size_t>(columns * rows), 0);
        int background[3];
        picture.backgroundColour(background);
        for (int y = 0; y < rows * cell; y += 2) {
            for (int x = 0; x < columns * cell; x += 2) {
                if (std::hypot(x - ship.x, y - ship.y) < 40) continue;
                if ((x < 420 && y < 90) || (x > picture.width - 140 && y < 140)) continue;
                const unsigned char* p = picture.at(x, y);
                if (picture.white(x, y)) continue;
                const int distance = std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                                     std::abs(p[2] - background[2]);
                if (distance > 90) ++counts[static_cast<std::size_t>((y / cell) * columns + x / cell)];
            }
        }
    }

    // Crowding around (x, y), nearer cells weighing more.
    double around(double x, double y, double radius) const {
        double sum = 0;
        const int reach = static_cast<int>(radius / cell) + 1;
        const int cx = static_cast<int>(x / cell), cy = static_cast<int>(y / cell);
        for (int r = std::max(0, cy - reach); r < std::min(rows, cy + reach + 1); ++r) {
            for (int c = std::max(0, cx - reach); c < std::min(columns, cx + reach + 1); ++c) {
                const int n = counts[static_cast<std::size_t>(r * columns + c)];
                if (n == 0) continue;
                const double d = std::hypot((c + 0.5) * cell - x, (r + 0.5) * cell - y);
                if (d < radius) sum += n / std::max(d, 20.0);
            }
        }
        return sum;
    }

private:
    int columns, rows;
    std::vector<int> counts;
};

// Where a pickup seems to be: the point nearest the ship (within `reach`) that the middle of a
// pickup's dashed white ring would be at, with white on that ring and little inside it (the
// icon) or just outside it (unlike a word, or an enemy shown white), away from the ship, the
// score and the ability panel. False when there is none.
bool nearPickup(const WindowPicture& picture, const ShipEstimate& ship, double reach, double& outX, double& outY) {
    auto whiteAt = [&](double x, double y) {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        return ix >= 0 && iy >= 0 && ix < picture.width && iy < picture.height && picture.white(ix, iy);
    };
    auto hits = [&](double x, double y, double radius) {
        int count = 0;
        for (int k = 0; k < 32; ++k) {
            const double angle = k * 6.283185307 / 32.0;
            count += whiteAt(x + std::cos(angle) * radius, y + std::sin(angle) * radius) ? 1 : 0;
        }
        return count;
    };
    double nearest = reach;
    bool found = false;
    for (int y = 64; y < picture.height - 40; y += 6) {
        for (int x = 40; x < picture.width - 40; x += 6) {
            if ((x < 440 && y < 110) || (x > picture.width - 170 && y < 170)) continue;
            const double d = std::hypot(x - ship.x, y - ship.y);
            if (d < 60 || d >= nearest) continue;
            const int ring = std::max({hits(x, y, 23), hits(x, y, 25), hits(x, y, 27)});
            if (ring < 9 || hits(x, y, 38) > 1 || hits(x, y, 15) > 2) continue;
            nearest = d;
            outX = x;
            outY = y;
            found = true;
        }
    }
    return found;
}

// The point a short flight away that keeps clearest of what the picture holds and of the edges.
void safestPoint(const WindowPicture& picture, const ShipEstimate& ship, double& outX, double& outY) {
    const DangerMap danger(picture, ship);
    double best = 1e30;
    outX = ship.x;
    outY = ship.y;
    for (int k = 0; k <= 16; ++k) {
        const double angle = k * 6.283185307 / 16.0;
        const double reach = k == 16 ? 0.0 : 160.0;
        const double x = ship.x + std::cos(angle) * reach, y = ship.y + std::sin(angle) * reach;
        const double margin = 70;
        if (x < margin || y < margin || x > picture.width - margin || y > picture.height - margin) continue;
        double cost = 0;
        for (int s = 1; s <= 4; ++s) {
            const double t = s / 4.0;
            cost += danger.around(ship.x + (x - ship.x) * t, ship.y + (y - ship.y) * t, 130);
        }
        // The middle of the arena leaves the most room to turn.
        cost += 0.002 * std::hypot(x - picture.width / 2.0, y - picture.height / 2.0);
        if (cost < best) {
            best = cost;
            outX = x;
            outY = y;
        }
    }
    // A pickup near by is worth a detour while the way to it is about as clear as the safest
    // way: a flight of at most 220 pixels straight towards it.
    double pickupX = 0, pickupY = 0;
    if (!nearPickup(picture, ship, 420, pickupX, pickupY)) return;
    const double dx = pickupX - ship.x, dy = pickupY - ship.y;
    const double step = std::min(1.0, 220.0 / std::max(std::hypot(dx, dy), 1.0));
    const double x = ship.x + dx * step, y = ship.y + dy * step;
    double cost = 0;
    for (int s = 1; s <= 4; ++s) cost += danger.around(ship.x + (x - ship.x) * s / 4.0, ship.y + (y - ship.y) * s / 4.0, 130);
    if (cost < 2.5 || cost < best * 1.5 + 0.6) {
        outX = x;
        outY = y;
    }
}

class GoldenGameRecording : public ::testing::TestWithParam<GoldenGame> {
protected:
    void SetUp() override {
        const char* folder = std::getenv("TUNDRELIX_RECORD_GOLDEN_GAMES");
        if (!folder || !*folder) GTEST_SKIP() << "golden games are recorded by scripts/record-golden-games.sh";
        destination = folder;
        ASSERT_FALSE(XvfbServer::ensure(1920, 1080).empty()) << "no X server";
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        shim = fs::path(binary) / "lib" / "virtual-pad-shim.so";
    }

    fs::path destination;
    fs::path shim;
};

}  // namespace

// Plays one game of `game` and leaves its replay at `kept`.
static void playOnce(const GoldenGame& game, const fs::path& shim, const fs::path& kept) {
    ProgramRunner runner(game.program);
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path script = runner.home() / "pad-script.txt";
    if (game.input == Input::gamepad) {
        ASSERT_TRUE(fs::exists(shim)) << shim;
        runner.setEnvironment("LD_PRELOAD", shim.string());
        runner.setEnvironment("TUNDRELIX_PAD_SCRIPT", script.string());
    }
    auto pad = [&](const std::string& line) { std::ofstream(script, std::ios::app) << line << '\n'; };
    // Held for several of the program's frames even on a loaded machine: a press and its
    // release read in one go are no press, and a lost second Start leaves the game paused.
    auto padPress = [&](int button) {
        pad("button " + std::to_string(button) + " 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pad("button " + std::to_string(button) + " 0");
    };
    const fs::path saved = runner.saveFolder() / "lastGame.replay";
    ASSERT_TRUE(runner.startWithWindow(
        {"-win", "-w", std::to_string(game.width), "-h", std::to_string(game.height)}))
        << runner.wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60)) << "no title screen";

    // A click (or A) in the middle starts the game with the ship there.
    ShipEstimate ship{game.width / 2.0, game.height / 2.0};
    ASSERT_TRUE(runner.moveMouse(game.width / 2, game.height / 2));
    if (game.input == Input::gamepad) {
        padPress(padA);
    } else {
        ASSERT_TRUE(runner.click(1));
    }
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    double targetX = ship.x, targetY = ship.y;
    double nextClipboard = 1.0, nextUndo = 2.5, nextSelect = 3.7, nextClick = 5.0, nextStick = 6.0;
    bool paused = false;
    WindowPicture picture;
    while (!fs::exists(saved) && runner.running()) {
        const Clock::time_point now = Clock::now();
        const double t = std::chrono::duration<double>(now - start).count();
        ASSERT_LT(t, game.evadeSeconds + 120) << "the game never ended";
        ship.follow(targetX, targetY, std::chrono::duration<double>(now - last).count());
        last = now;
        const bool byPad = game.input == Input::gamepad;
        // A pause of a second and a half, asked for with P (or Start), early in the game.
        if (!paused && t > 2.5) {
            paused = true;
            if (byPad) padPress(padStart); else runner.key("p");
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            // A paused game stands still frame for frame: while two pictures a quarter of a
            // second apart are the same, the press that ends the pause was lost; ask again.
            for (int again = 0; again < 4; ++again) {
                if (byPad) padPress(padStart); else runner.key("p");
                WindowPicture before, after;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                if (!runner.windowPixels(before.rgb, before.width, before.height)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                if (!runner.windowPixels(after.rgb, after.width, after.height) || before.rgb != after.rgb) break;
            }
            last = Clock::now();
            continue;
        }
        if (t < game.evadeSeconds) {
            if (!runner.windowPixels(picture.rgb, picture.width, picture.height)) continue;
            safestPoint(picture, ship, targetX, targetY);
            runner.moveMouse(static_cast<int>(targetX), static_cast<int>(targetY));
        }
        // The abilities' chords on their schedule: whatever the ship holds gets used.
        if (t > nextClipboard) {
            nextClipboard += game.pasteEvery;
            if (byPad) padPress(padX); else runner.key("ctrl+c");
            for (int i = 0; i < game.pastesPerBurst; ++i) {
                if (byPad) padPress(padY); else runner.key("ctrl+v");
            }
        }
        if (game.clearsArena && t > nextUndo) {
            nextUndo += 3.3;
            if (byPad) padPress(padLeftShoulder); else runner.key("ctrl+z");
        }
        if (game.clearsArena && t > nextSelect) {
            nextSelect += 4.1;
            if (byPad) padPress(padRightShoulder); else runner.key("ctrl+a");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (byPad) padPress(padB); else runner.key("Delete");
        }
        if (!byPad && t > nextClick) {
            nextClick += 6.1;
            runner.click(1);
        }
        // Now and then a short push of the stick the way the mouse was going, let go again;
        // the mouse's next move takes the steering back.
        if (byPad && t > nextStick && t < game.evadeSeconds) {
            nextStick += 2.0;
            const double dx = targetX - ship.x, dy = targetY - ship.y;
            const double length = std::max(std::hypot(dx, dy), 1.0);
            pad("axis " + std::to_string(padLeftX) + " " + std::to_string(static_cast<int>(20000 * dx / length)));
            pad("axis " + std::to_string(padLeftY) + " " + std::to_string(static_cast<int>(20000 * dy / length)));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            pad("axis " + std::to_string(padLeftX) + " 0");
            pad("axis " + std::to_string(padLeftY) + " 0");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(saved)) << runner.wait(5).standardError;
    // Saved whole at the game over; a moment more and the program is ended as a user would.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    runner.terminate();
    runner.wait(30);
    fs::copy_file(saved, kept, fs::copy_options::overwrite_existing);
}

// The number of updates a replay file's header counts; 0 for none.
static long recordedUpdates(const fs::path& path) {
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "updates" && in >> word) return std::atol(word.c_str());
    }
    return 0;
}

TEST_P(GoldenGameRecording, PlaysOneGameToItsGameOverAndKeepsItsReplay) {
    const GoldenGame& game = GetParam();
    const fs::path kept = destination / (game.name + ".replay");
    const fs::path attempt = destination / (game.name + ".attempt");
    long longest = 0;
    for (int i = 0; i < game.attempts; ++i) {
        playOnce(game, shim, attempt);
        if (HasFatalFailure()) return;
        const long updates = recordedUpdates(attempt);
        if (updates > longest) {
            longest = updates;
            fs::copy_file(attempt, kept, fs::copy_options::overwrite_existing);
        }
    }
    fs::remove(attempt);
    ASSERT_GT(longest, 0);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenGameRecording, ::testing::ValuesIn(games),
                         [](const ::testing::TestParamInfo<GoldenGame>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
