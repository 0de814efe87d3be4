// TitleScreenProbe: recognising the title screen in window pixels, and Escape.
#include "robustness/TitleScreenProbe.h"

#include <chrono>
#include <thread>

#include "support/LastSight.h"

namespace {

// The game area is 1280 units wide; its height follows the window's aspect ratio.
constexpr double gameWidth = 1280.0;
// The title image's box and the empty band under it, in game units.
constexpr double titleLeft = 215.0, titleRight = 1065.0, titleTop = 32.0, titleBottom = 263.0;
// The band starts 5 units below the title box and shares its left and right edges, so both shares
// are measured over the same columns.
constexpr double bandTop = 268.0, bandBottom = 292.0;

bool isWhite(const unsigned char* pixel) {
    return pixel[0] >= 235 && pixel[1] >= 235 && pixel[2] >= 235;
}

// The share of white pixels in a box given in game units.
double whiteShare(const std::vector<unsigned char>& rgb, int width, int height, double left, double top,
                  double right, double bottom) {
    // One scale, taken from the width, serves both axes: at 640 pixels wide it is 0.5, and the
    // title box becomes x 107 to 532, y 16 to 131.
    const double scale = width / gameWidth;
    const int x0 = static_cast<int>(left * scale), x1 = static_cast<int>(right * scale);
    const int y0 = static_cast<int>(top * scale), y1 = static_cast<int>(bottom * scale);
    long white = 0, all = 0;
    // Boxes are cut off at the image's edges, so a low window counts only the rows it has.
    for (int y = y0; y < y1 && y < height; ++y)
        for (int x = x0; x < x1 && x < width; ++x, ++all)
            white += isWhite(&rgb[(static_cast<std::size_t>(y) * width + x) * 3]) ? 1 : 0;
    // A box wholly outside the image has no pixels and gives 0 instead of a division by zero.
    return all ? static_cast<double>(white) / all : 0.0;
}

}  // namespace

bool TitleScreenProbe::looksLikeTitle(const std::vector<unsigned char>& rgb, int width, int height) {
    // whiteShare indexes the pixels without checking, so the buffer must hold exactly three bytes
    // per pixel.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
    const double title = whiteShare(rgb, width, height, titleLeft, titleTop, titleRight, titleBottom);
    const double band = whiteShare(rgb, width, height, titleLeft, bandTop, titleRight, bandBottom);
    // A plain coloured background fails the lower title bound; an all-white picture fails the
    // upper one and the band test.
    return title > 0.03 && title < 0.7 && band < 0.01;
}

bool TitleScreenProbe::waitForTitle(ProgramRunner& runner, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    LastSight sight;
    while (std::chrono::steady_clock::now() < deadline && runner.running()) {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        // When no pixels can be had, the loop simply tries again after the pause.
        if (runner.windowPixels(rgb, width, height)) {
            if (looksLikeTitle(rgb, width, height)) return true;
            sight.saw(rgb, width, height);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Reached after the timeout and also when the program ends early.
    sight.report(runner, "the title screen");
    return false;
}

ProgramRunner::Result TitleScreenProbe::quitWithEscape(ProgramRunner& runner, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    int width = 0, height = 0;
    // Keys go to the window under the pointer.
    if (runner.windowGeometry(width, height)) runner.moveMouse(width / 2, height / 2);
    // Escape is pressed again about every half second, since one press may come while the program
    // is not ready to act on it.
    while (runner.running() && std::chrono::steady_clock::now() < deadline) {
        runner.key("Escape");
        // Ten short sleeps instead of one long one let the end of the program be noticed within
        // about 50 ms.
        for (int i = 0; i < 10 && runner.running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return runner.wait(5);
}
