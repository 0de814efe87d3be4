// GameOverProbe: a game played to its end, and the game-over screen told from play.
#include "robustness/GameOverProbe.h"

#include "robustness/TitleScreenProbe.h"

#include <algorithm>
#include <chrono>

namespace {

// White text pixels in a box of the window.
int whitePixels(const std::vector<unsigned char>& rgb, int width, int height, int left, int top, int right,
                int bottom) {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(width, right); ++x) {
            const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++count;
        }
    }
    return count;
}

}  // namespace

bool GameOverProbe::looksLikeGameOver(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width != windowWidth || height != windowHeight || rgb.size() != std::size_t(width) * height * 3)
        return false;
    // "New High Score!" across the top middle, the restart line across the bottom. The title
    // screen has white in both places too (its picture and its instruction line).
    return whitePixels(rgb, width, height, 440, 60, 840, 120) > 800 &&
           whitePixels(rgb, width, height, 280, 630, 1000, 700) > 2000 &&
           !TitleScreenProbe::looksLikeTitle(rgb, width, height);
}

bool GameOverProbe::playUntilGameOver(ProgramRunner& runner, double timeoutSeconds) {
    if (!runner.moveMouse(windowWidth / 2, windowHeight / 2) || !runner.click(1)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The title first gives way to play: a picture captured before the click took effect
    // must not count.
    bool playing = false;
    while (std::chrono::steady_clock::now() < deadline && runner.running()) {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        if (!runner.windowPixels(rgb, width, height)) continue;
        if (!playing) {
            playing = !TitleScreenProbe::looksLikeTitle(rgb, width, height) &&
                      !looksLikeGameOver(rgb, width, height);
            continue;
        }
        if (looksLikeGameOver(rgb, width, height)) return true;
    }
    return false;
}
