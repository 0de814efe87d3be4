// The game's speed does not depend on the drawing's: both programs in a real window, once as
// they are and once with every buffer swap made 30 ms slower by a preloaded library (about
// 22 drawings a second), timed from a key press to an event of known update count.
//
// The event is the title screen's fade-in, 50 updates long, after Escape from a game. While
// the blue-grey overlay lies over the title, no pixel of the white title image is pure white;
// the first drawing after the fade shows them pure white again. The pixels are read straight
// from the X server, a few milliseconds a read, so that the timing is not the screenshots'.
// Each run times five fades and keeps the shortest: what a busy machine adds to a time
// (a late key, a drawing delayed) only ever lengthens it. A loop that runs one update per drawing
// fails here: its slow run takes about 2.1 s against 0.86 s.
//
// The same measure with the board's requests under way all along: board.txt names a board on
// the loopback that takes every connection and never answers, so each request the game makes
// (the game left unsent by an earlier run, then a fetch each time the title comes up) waits
// for its whole time-out while the fades are timed. A game that waited for the board on the
// thread that draws would take seconds per fade here.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int windowWidth = 640;
constexpr int windowHeight = 360;
// The title image's box, x 215 to 1065 and y 32 to 263 of the 1280 x 720 game area.
constexpr int boxLeft = 215 * windowWidth / 1280, boxRight = 1065 * windowWidth / 1280;
constexpr int boxTop = 32 * windowHeight / 720, boxBottom = 263 * windowHeight / 720;
constexpr double fadeSeconds = 50.0 / 60.0;  // the title's fade-in: 50 updates
constexpr int slowSwapMilliseconds = 30;

// A program's window read through Xlib.
class WindowReader {
public:
    WindowReader(const std::string& displayName, const std::string& windowId)
        : display(XOpenDisplay(displayName.c_str())), window(std::strtoul(windowId.c_str(), nullptr, 10)) {}
    ~WindowReader() {
        if (display) XCloseDisplay(display);
    }
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool usable() const { return display && window; }

    // Where the title box is pure white (0xFFFFFF); false when the window cannot be read.
    bool whiteInBox(std::vector<bool>& white) {
        XImage* image = XGetImage(display, window, boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop,
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        white.assign(static_cast<std::size_t>(image->width) * image->height, false);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                white[static_cast<std::size_t>(y) * image->width + x] =
                    (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
        XDestroyImage(image);
        return true;
    }

private:
    Display* display;
    Window window;
};

// A board on the loopback that takes every connection and never answers: every request made
// to it is under way until the client gives up. It counts the connections it took.
class SilentBoard {
public:
    SilentBoard() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        taker = std::thread([this] {
            while (!stopping) {
                pollfd waiting{listener, POLLIN, 0};
                if (::poll(&waiting, 1, 100) <= 0) continue;
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) continue;
                clients.push_back(client);
                std::lock_guard<std::mutex> hold(mutex);
                takenAt.push_back(Clock::now());
            }
        });
    }
    ~SilentBoard() {
        stopping = true;
        if (taker.joinable()) taker.join();
        for (int client : clients) ::close(client);
        if (listener >= 0) ::close(listener);
    }
    SilentBoard(const SilentBoard&) = delete;
    SilentBoard& operator=(const SilentBoard&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // When it took each connection so far.
    std::vector<Clock::time_point> connections() {
        std::lock_guard<std::mutex> hold(mutex);
        return takenAt;
    }
    int port = 0;

private:
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::vector<int> clients;  // the taker's alone until it is joined
    std::mutex mutex;
    std::vector<Clock::time_point> takenAt;  // guarded by mutex
    std::thread taker;
};

struct Timing {
    double escapeToFadeEnd = 0.0;  // seconds
    double drawingsPerSecond = 0.0;
    Clock::time_point timingStart, timingEnd;  // the first Escape, the end of the last fade
};

int countOf(const std::vector<bool>& flags) {
    int n = 0;
    for (bool f : flags) n += f ? 1 : 0;
    return n;
}

class SlowDrawingEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    // Plays title -> click -> game -> Escape -> title with every swap `swapDelay` ms slower,
    // and times the Escape to the end of the title's fade.
    // With `board`, board.txt names it and a best game is left marked as unsent.
    void play(int swapDelay, Timing& run, SilentBoard* board = nullptr) {
        const char* binaryDir = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_TRUE(binaryDir) << "TUNDRELIX_BINARY_DIR is not set";
        const fs::path shim = fs::path(binaryDir) / "lib" / "slow-swap-shim.so";
        ASSERT_TRUE(fs::exists(shim)) << shim;
        ProgramRunner runner(GetParam());
        runner.setEnvironment("SDL_AUDIODRIVER", "disk");
        runner.setEnvironment("SDL_DISKAUDIOFILE", (runner.home() / "audio.raw").string());
        runner.setEnvironment("LD_PRELOAD", shim.string());
        runner.setEnvironment("TUNDRELIX_SWAP_DELAY_MS", std::to_string(swapDelay));
        const fs::path swapLog = runner.home() / "swaps.txt";
        if (board) {
            const fs::path folder = runner.saveFolder();
            fs::create_directories(folder);
            std::ofstream(folder / "board.txt", std::ios::binary)
                << "\xEF\xBB\xBF" << board->url() << "\tAda\t\n";
            std::ofstream(folder / "bestGame.replay", std::ios::binary)
                << "a game the board never answers for\n";
            std::ofstream(folder / "boardPending.txt", std::ios::binary) << "\xEF\xBB\xBF"
                                                                         << "bestGame.replay\n";
        }
        runner.setEnvironment("TUNDRELIX_SWAP_LOG", swapLog.string());
        const auto started = Clock::now();
        ASSERT_TRUE(runner.startWithWindow(
            {"-win", "-w", std::to_string(windowWidth), "-h", std::to_string(windowHeight)}))
            << runner.wait(5).standardError;
        WindowReader reader(runner.display(), runner.windowId());
        ASSERT_TRUE(reader.usable());

        // Past the (white) loading screen, the first title's fade has ended once part of the
        // title image is pure white; those pixels are the ones watched.
        ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60)) << "no title screen";
        std::vector<bool> titleWhite, now;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            ASSERT_TRUE(reader.whiteInBox(titleWhite));
            if (countOf(titleWhite) >= 200) break;
        }
        const int watched = countOf(titleWhite);
        ASSERT_GE(watched, 200) << "the title image never showed";
        auto titleShows = [&] {
            if (!reader.whiteInBox(now)) return false;
            int shown = 0;
            for (std::size_t i = 0; i < now.size(); ++i) shown += titleWhite[i] && now[i] ? 1 : 0;
            return 2 * shown >= watched;
        };

        auto until = [&](bool wanted, double seconds) {
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
            while (Clock::now() < end)
                if (titleShows() == wanted) return true;
            return false;
        };
        ASSERT_TRUE(runner.moveMouse(windowWidth / 2, windowHeight / 2));
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            ASSERT_TRUE(runner.click(1));
            ASSERT_TRUE(until(false, 20)) << "the click started no game";
            const auto escape = Clock::now();
            if (round == 0) run.timingStart = escape;
            ASSERT_TRUE(runner.key("Escape"));
            ASSERT_TRUE(until(true, 20)) << "the title did not come back";
            run.timingEnd = Clock::now();
            times.push_back(std::chrono::duration<double>(Clock::now() - escape).count());
        }
        run.escapeToFadeEnd = *std::min_element(times.begin(), times.end());

        ASSERT_TRUE(runner.key("Escape"));
        const ProgramRunner::Result result = runner.wait(30);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        std::ifstream log(swapLog);
        long swaps = 0;
        ASSERT_TRUE(log >> swaps) << "the swap shim was not loaded";
        run.drawingsPerSecond = swaps / seconds;
    }
};

TEST_P(SlowDrawingEndToEnd, ThirtyMillisecondsMorePerSwapKeepTheTitleFadeWithinATenthOfItsTime) {
    Timing normal, slow;
    ASSERT_NO_FATAL_FAILURE(play(0, normal));
    ASSERT_NO_FATAL_FAILURE(play(slowSwapMilliseconds, slow));
    std::printf(
        "%s: Escape to the end of the fade %.3f s as it is (%.0f drawings a second), %.3f s with "
        "slow swaps (%.0f drawings a second)\n",
        GetParam().c_str(), normal.escapeToFadeEnd, normal.drawingsPerSecond, slow.escapeToFadeEnd,
        slow.drawingsPerSecond);
    // The slow run really drew slowly: under 1000 / 30 drawings a second, the start included.
    EXPECT_LT(slow.drawingsPerSecond, 1000.0 / slowSwapMilliseconds);
    // Below 15 drawings a second the game slows down by design (at most 4 updates before a
    // drawing); a machine that busy cannot show what this test is about.
    if (slow.drawingsPerSecond < 60.0 / 4 + 1)
        GTEST_SKIP() << "the machine is too busy: the slow run drew " << slow.drawingsPerSecond
                     << " times a second, where the 4-update limit slows the game";
    // The fade takes its 50 updates of time in both runs, so the two times agree.
    EXPECT_GT(normal.escapeToFadeEnd, fadeSeconds * 0.9);
    EXPECT_NEAR(slow.escapeToFadeEnd, normal.escapeToFadeEnd, normal.escapeToFadeEnd * 0.1);
}

TEST_P(SlowDrawingEndToEnd, TheBoardsRequestsUnderWayKeepTheTitleFadeWithinATenthOfItsTime) {
    Timing normal, withBoard;
    SilentBoard board;
    ASSERT_GT(board.port, 0);
    ASSERT_NO_FATAL_FAILURE(play(0, normal));
    ASSERT_NO_FATAL_FAILURE(play(0, withBoard, &board));
    std::printf(
        "%s: Escape to the end of the fade %.3f s as it is, %.3f s with the board's requests under way\n",
        GetParam().c_str(), normal.escapeToFadeEnd, withBoard.escapeToFadeEnd);
    // A request was under way from before the first Escape to the end of the last fade: each
    // waits its 4 s time-out, and the next (the titles asked for fetches meanwhile) connects
    // as it gives up.
    const std::vector<Clock::time_point> taken = board.connections();
    ASSERT_FALSE(taken.empty()) << "the game never reached the board";
    EXPECT_LT(taken.front(), withBoard.timingStart)
        << "the unsent game was not under way when the timing began";
    Clock::time_point coveredUntil = taken.front() + std::chrono::seconds(4);
    for (const Clock::time_point& at : taken) {
        EXPECT_LT(at, coveredUntil + std::chrono::milliseconds(500)) << "no request under way for a while";
        coveredUntil = std::max(coveredUntil, at + std::chrono::seconds(4));
    }
    EXPECT_GE(coveredUntil, withBoard.timingEnd) << "the requests ended before the timing did";
    EXPECT_GT(normal.escapeToFadeEnd, fadeSeconds * 0.9);
    EXPECT_NEAR(withBoard.escapeToFadeEnd, normal.escapeToFadeEnd, normal.escapeToFadeEnd * 0.1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SlowDrawingEndToEnd,
                         ::testing::Values("tundrelix-sdl1", "tundrelix-sdl2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl1" ? std::string("Sdl1")
                                                                   : std::string("Sdl2");
                         });

}  // namespace
