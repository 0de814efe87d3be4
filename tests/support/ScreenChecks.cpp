// ScreenChecks: the title screen's pixel signature, and waiting for it.
#include "support/ScreenChecks.h"

#include <chrono>
#include <cstddef>
#include <thread>

#include "support/ProgramRunner.h"

namespace {
// A channel at least this bright counts as white.
constexpr int whiteLevel = 240;
}  // namespace

bool ScreenChecks::looksLikeTitle(const std::vector<unsigned char>& rgb, int width, int height) {
    if (width < 16 || height < 16 || rgb.size() < static_cast<std::size_t>(width) * height * 3) return false;
    const unsigned char* corner = &rgb[(static_cast<std::size_t>(4) * width + 4) * 3];
    if (corner[0] > 200 && corner[1] > 200) return false;
    int white = 0;
    for (int y = height * 86 / 100; y < height * 96 / 100; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (p[0] >= whiteLevel && p[1] >= whiteLevel && p[2] >= whiteLevel) ++white;
        }
    }
    // The line covers well over a row's worth of pixels; the play state's bottom has none.
    return white > width;
}

bool ScreenChecks::waitForTitle(ProgramRunner& runner, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    while (std::chrono::steady_clock::now() < deadline && runner.running()) {
        if (runner.windowPixels(rgb, width, height) && looksLikeTitle(rgb, width, height)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
