// ScreenChecks: the title screen's pixel signature, and waiting for it.
#include "support/ScreenChecks.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

#include "support/LastSight.h"
#include "support/ProgramRunner.h"

namespace {
// A channel at least this bright counts as white.
constexpr int whiteLevel = 240;
}  // namespace

namespace {

bool isWhite(const unsigned char* p) {
    return p[0] >= whiteLevel && p[1] >= whiteLevel && p[2] >= whiteLevel;
}

int whiteIn(const std::vector<unsigned char>& rgb, int width, int left, int top, int right, int bottom) {
    int white = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            white += isWhite(&rgb[(static_cast<std::size_t>(y) * width + x) * 3]) ? 1 : 0;
    return white;
}

// The dark background with a white line across the bottom tenth: the title's instruction
// line or the game-over screen's restart line.
bool bottomLineShows(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width < 16 || height < 16 || rgb.size() < static_cast<std::size_t>(width) * height * 3) return false;
    const unsigned char* corner = &rgb[(static_cast<std::size_t>(4) * width + 4) * 3];
    if (corner[0] > 200 && corner[1] > 200) return false;
    const int top = height * 86 / 100, bottom = height * 96 / 100;
    // The line covers well over a row's worth of pixels; the play state's bottom has none.
    if (whiteIn(rgb, width, 0, top, width, bottom) <= width) return false;
    // And it is a line of text across the middle, lit in nearly every one of eight slices of
    // the middle fifth of the width (in any window shape the line spans that): white
    // enemies of a selection passing below light a few slices at most.
    constexpr int slices = 8;
    int lit = 0;
    for (int i = 0; i < slices; ++i) {
        const int left = width * 2 / 5 + width * i / (5 * slices);
        const int right = width * 2 / 5 + width * (i + 1) / (5 * slices);
        if (whiteIn(rgb, width, left, top, right, bottom) > 0) ++lit;
    }
    return lit >= slices - 2;
}

// The score ("SCORE: 0") at the top left, where the title draws nothing: its text is 2 to 9
// hundredths of the height from the top and 4 to 26 from the left.
bool scoreShows(const std::vector<unsigned char>& rgb, int width, int height) {
    const int left = height * 2 / 100, top = height * 2 / 100;
    const int right = std::min(width, height * 28 / 100), bottom = height * 11 / 100;
    if (right <= left || bottom <= top) return false;
    // The digits alone light a few hundredths of the box; the title leaves it empty.
    return whiteIn(rgb, width, left, top, right, bottom) * 100 > (right - left) * (bottom - top) * 2;
}

}  // namespace

bool ScreenChecks::looksLikeTitle(const std::vector<unsigned char>& rgb, int width, int height) {
    return bottomLineShows(rgb, width, height) && !scoreShows(rgb, width, height);
}

bool ScreenChecks::looksLikeGameOver(const std::vector<unsigned char>& rgb, int width, int height) {
    return bottomLineShows(rgb, width, height) && scoreShows(rgb, width, height);
}

bool ScreenChecks::waitForTitle(ProgramRunner& runner, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    LastSight sight;
    while (std::chrono::steady_clock::now() < deadline && runner.running()) {
        if (runner.windowPixels(rgb, width, height)) {
            if (looksLikeTitle(rgb, width, height)) return true;
            sight.saw(rgb, width, height);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sight.report(runner, "the title screen");
    return false;
}
