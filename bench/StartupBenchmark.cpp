// Start-up and size of both programs, run as a user would run them (fresh home, on this
// process's own Xvfb, windowed at 1280 x 720, muted so no sound device is needed):
//
// - start-up: from just before exec to three moments found by reading the screen back
//   continuously: the first frame of the loading screen (light all over), the first frame of
//   the title (the flat blue-grey colour the loading screen fades out to and the title fades
//   in from: the loading screen's last frame, the title's first follows it within a frame),
//   and the title shown (dark with its white title picture, once its fade-in has nearly
//   finished); the poll interval bounds the error and is printed;
// - peak resident memory (VmHWM) after a 30-second game of mouse steering and clicks.
//
// Prints one line per figure: "RESULT <name> <value> <unit>".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of play whose peak memory is reported.
constexpr double gameSeconds = 30.0;

// What one read-back of the screen shows.
struct ScreenLook {
    long light = 0;    // pixels with every channel at least 180
    long white = 0;    // pixels with every channel above 220
    long fade = 0;     // pixels within 3 levels of the flat fade colour
    long sampled = 0;  // pixels looked at
};

// The flat colour between the loading screen and the title (0.33, 0.5, 0.66 of full scale).
constexpr int fadeRed = 84, fadeGreen = 128, fadeBlue = 168;

ScreenLook lookAt(Display* display) {
    ScreenLook look;
    const Window root = DefaultRootWindow(display);
    XImage* image = XGetImage(display, root, 0, 0, DisplayWidth(display, DefaultScreen(display)),
                              DisplayHeight(display, DefaultScreen(display)), AllPlanes, ZPixmap);
    if (!image) return look;
    for (int y = 0; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (r >= 180 && g >= 180 && b >= 180) ++look.light;
            if (r > 220 && g > 220 && b > 220) ++look.white;
            if (std::abs(r - fadeRed) <= 3 && std::abs(g - fadeGreen) <= 3 && std::abs(b - fadeBlue) <= 3)
                ++look.fade;
            ++look.sampled;
        }
    }
    XDestroyImage(image);
    return look;
}

// The title screen: dark, with the white outlines of the title picture and texts; the loading
// screen's light background alone covers far more of the sampled pixels than this limit.
bool looksLikeTitle(const ScreenLook& look) {
    const long loadingScreenLight = 640L * 360L / 2;  // half the window's sampled pixels
    return look.white > 500 && look.light < loadingScreenLight;
}

// The loading screen: light over most of the window.
bool looksLikeLoading(const ScreenLook& look) {
    return look.light > 640L * 360L / 2;
}

// The flat fade colour over the whole window (the top-left 1280 x 720 of the screen).
bool looksLikeFlatFade(const ScreenLook& look) {
    return look.fade >= 640L * 360L * 99 / 100;
}

long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void measure(const std::string& program, Display* display) {
    ProgramRunner runner(program);
    const Clock::time_point launched = Clock::now();
    if (!runner.start({"--window", "--width", "1280", "--height", "720", "--mute"})) {
        std::printf("RESULT %s.startup_failed 1 -\n", program.c_str());
        return;
    }
    // Each moment came between the last read-back without it and the first with it.
    struct Moment {
        bool (*seen)(const ScreenLook&);
        const char* name;
        double at = -1.0;
    };
    Moment moments[] = {{looksLikeLoading, "loading_ms"},
                        {looksLikeFlatFade, "first_title_frame_ms"},
                        {looksLikeTitle, "startup_ms"}};
    double lastAt = 0.0, worstPoll = 0.0;
    Clock::time_point previous = launched;
    while (Clock::now() - launched < std::chrono::seconds(30) && runner.running() && moments[2].at < 0) {
        const ScreenLook look = lookAt(display);
        const Clock::time_point now = Clock::now();
        worstPoll = std::max(worstPoll, std::chrono::duration<double>(now - previous).count());
        previous = now;
        const double t = std::chrono::duration<double>(now - launched).count();
        for (Moment& m : moments)
            if (m.at < 0 && m.seen(look)) m.at = (t + lastAt) / 2.0;
        lastAt = t;
    }
    if (moments[2].at < 0) {
        std::printf("RESULT %s.startup_failed 1 -\n", program.c_str());
        return;
    }
    for (const Moment& m : moments)
        if (m.at >= 0) std::printf("RESULT %s.%s %.0f ms\n", program.c_str(), m.name, 1000.0 * m.at);
    std::printf("RESULT %s.startup_resolution_ms %.0f ms\n", program.c_str(), 1000.0 * worstPoll);

    // A game: click to start, steer in circles, click now and then (a click after a game over
    // starts the next game).
    runner.moveMouse(640, 360);
    runner.click();
    const Clock::time_point gameStart = Clock::now();
    int step = 0;
    while (std::chrono::duration<double>(Clock::now() - gameStart).count() < gameSeconds &&
           runner.running()) {
        const double a = 0.4 * step++;
        runner.moveMouse(640 + static_cast<int>(300 * std::sin(a)),
                         360 + static_cast<int>(200 * std::cos(a)));
        if (step % 20 == 0) runner.click();
    }
    const long peak = peakResidentKilobytes(runner.pid());
    std::printf("RESULT %s.peak_rss_mib %.1f MiB\n", program.c_str(), peak / 1024.0);
    runner.terminate();
    runner.wait(10);
}

}  // namespace

int main() {
    const std::string displayName = XvfbServer::ensure();
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) {
        std::printf("RESULT display_failed 1 -\n");
        return 1;
    }
    for (const char* program : {"tundrelix-sdl1", "tundrelix-sdl2"}) measure(program, display);
    XCloseDisplay(display);
    return 0;
}
