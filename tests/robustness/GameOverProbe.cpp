// GameOverProbe: a game played to its end, and the game-over screen told from play.
#include "robustness/GameOverProbe.h"

#include "robustness/TitleScreenProbe.h"

#include <chrono>

#include "support/LastSight.h"
#include "support/ScreenChecks.h"

bool GameOverProbe::looksLikeGameOver(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width != windowWidth || height != windowHeight || rgb.size() != std::size_t(width) * height * 3)
        return false;
    // The restart line across the bottom with the score at the top left: every game over, a
    // game of 0 points too, which shows no "New High Score!".
    return ScreenChecks::looksLikeGameOver(rgb, width, height);
}

bool GameOverProbe::playUntilGameOver(ProgramRunner& runner, double timeoutSeconds) {
    if (!runner.moveMouse(windowWidth / 2, windowHeight / 2) || !runner.click(1)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The title first gives way to play: a picture captured before the click took effect
    // must not count.
    bool playing = false;
    LastSight sight;
    while (std::chrono::steady_clock::now() < deadline && runner.running()) {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        if (!runner.windowPixels(rgb, width, height)) continue;
        sight.saw(rgb, width, height);
        if (!playing) {
            playing = !TitleScreenProbe::looksLikeTitle(rgb, width, height) &&
                      !looksLikeGameOver(rgb, width, height);
            continue;
        }
        if (looksLikeGameOver(rgb, width, height)) return true;
    }
    sight.report(runner, playing ? "the game-over screen" : "play to begin after the click");
    return false;
}
