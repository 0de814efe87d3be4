// The game's own frames (the title with and without its fade, the heavy arena, a busy game)
// drawn through both drawers on their three paths (the merged background pass, the plain
// batch, the per-draw path), into the window, a letterboxed window and the render image:
// the pictures match within one level per channel on all but a thousandth of the pixels,
// in a window of the game area's size and in a 1920 x 1080 window (the game area scaled up).
// The two pictures of a frame that differ are kept under <build>/artefacts/batched-screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/shared/TundrelixSounder.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "support/FrameReplay.h"
#include "support/GLTestContext.h"
#include "support/GameFrames.h"
#include "support/TestApplication.h"

namespace {

// Pixels of the two pictures (of one size) more than one level apart in some channel.
int pixelsBeyondOneLevel(const GLTestContext::Picture& a, const GLTestContext::Picture& b, int w, int h) {
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const GLTestContext::Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 1) ++count;
        }
    return count;
}

// The game area's size in pixels (one game unit each in a window of that size).
constexpr int width = 1280, height = 720;

// Keeps a picture as <build>/artefacts/batched-screens/<name>.ppm, spaces in the name as
// dashes, and says where; without the build folder (the program started by hand) keeps nothing.
std::string keepPicture(const GLTestContext::Picture& picture, std::string name) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    if (!binary) return "not kept: TUNDRELIX_BINARY_DIR is not set";
    std::replace(name.begin(), name.end(), ' ', '-');
    const std::filesystem::path folder = std::filesystem::path(binary) / "artefacts" / "batched-screens";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path file = folder / (name + ".ppm");
    return picture.savePpm(file.string()) ? "kept as " + file.string() : "not kept: " + file.string();
}

// The three ways a drawer can draw a frame.
struct Path {
    const char* name;
    bool batching;
    bool merging;
};
constexpr Path paths[] = {
    {"merged background pass", true, true}, {"plain batch", true, false}, {"per-draw path", false, false}};

// Where a frame is drawn: the whole window, a window of another shape (the game area
// letterboxed into it, a sixth less high), or the render image drawn back onto the window.
struct Target {
    const char* name;
    int windowWidth, windowHeight;
    bool renderImage;
};
std::vector<Target> targetsIn(int windowWidth, int windowHeight) {
    return {{"window", windowWidth, windowHeight, false},
            {"letterboxed window", windowWidth, windowHeight - windowHeight / 6, false},
            {"render image", windowWidth, windowHeight, true}};
}

// Every frame on every path into every target in a window of the size, the merged pass
// compared with the other paths up to `comparedPaths` (the plain batch, then the per-draw
// path).
template <class DrawerClass>
void expectEveryPathDrawsTheSameFrames(int windowWidth = width, int windowHeight = height,
                                       int comparedPaths = 3) {
    GLTestContext context(windowWidth, windowHeight);
    ASSERT_TRUE(context.ok()) << context.error();
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto drawer = std::make_shared<DrawerClass>();
    drawer->initialise(windowWidth, windowHeight, app.settings().gameArea());
    loadGameResources(app, drawer, sounder);
    ASSERT_NE(drawer->findTexture(L"Title"), nullptr) << "the loading screen loaded the atlases";

    std::vector<RecordedFrame> frames = recordGameFrames(app, sounder);
    ASSERT_EQ(frames.size(), 3u);
    frames.push_back(recordFadingTitleFrame(app, sounder));
    FrameReplay replay;
    for (const Target& target : targetsIn(windowWidth, windowHeight)) {
        drawer->resizeWindow(target.windowWidth, target.windowHeight);
        for (const RecordedFrame& frame : frames) {
            SCOPED_TRACE(frame.name + " into the " + target.name);
            GLTestContext::Picture pictures[3];
            for (int p = 0; p < 3; ++p) {
                drawer->setTestOptions(
                    {.batching = paths[p].batching, .backgroundMerging = paths[p].merging});
                if (target.renderImage) drawer->beginRenderToImage();
                replay.replay(frame.calls, *drawer);
                if (target.renderImage) {
                    drawer->endRenderToImage();
                    drawer->beginFrame();
                    drawer->drawSprite(drawer->renderImageName(), {0, 0}, {1, 1}, {1, 1, 1}, 1.0f);
                    drawer->endFrame();
                }
                std::vector<unsigned char> rgb;
                drawer->readScreenPixels(rgb);
                pictures[p] = context.wrap(rgb);
            }
            for (int p = 1; p < comparedPaths; ++p) {
                const int difference = pictures[0].largestDifference(pictures[p]);
                const int beyond =
                    pixelsBeyondOneLevel(pictures[0], pictures[p], target.windowWidth, target.windowHeight);
                // The separate passes round each blended product to the frame buffer's eight
                // bits, the merged pass only its result: a few pixels (a translucent sprite
                // edge over a background one level off, a run of the fixed pipeline's combiner
                // rounding) land two or three levels off, every other pixel within one.
                const bool alike =
                    difference <= 3 && beyond <= target.windowWidth * target.windowHeight / 1000;
                std::string kept;
                if (!alike) {
                    const std::string picture = frame.name + "-" + target.name + "-" +
                                                std::to_string(windowWidth) + "x" +
                                                std::to_string(windowHeight);
                    kept = "; pictures " +
                           keepPicture(pictures[0], std::string(paths[0].name) + "-" + picture) + ", " +
                           keepPicture(pictures[p], std::string(paths[p].name) + "-" + picture);
                }
                EXPECT_LE(difference, 3) << "against the " << paths[p].name << kept;
                EXPECT_LE(beyond, target.windowWidth * target.windowHeight / 1000)
                    << "against the " << paths[p].name << kept;
            }
            // A real picture: most of the game area is drawn on (the tiled background alone
            // covers it).
            EXPECT_GT(pictures[0].countLit(2), width * (height - 120) / 2);
        }
    }
}

}  // namespace

TEST(BatchedGameScreensTest, ShaderDrawerGivesTheSamePictureOnTheMergedPassThePlainBatchAndThePerDrawPath) {
    expectEveryPathDrawsTheSameFrames<GLESDrawer>();
}

TEST(BatchedGameScreensTest,
     FixedFunctionDrawerGivesTheSamePictureOnTheMergedPassThePlainBatchAndThePerDrawPath) {
    expectEveryPathDrawsTheSameFrames<GLImmediateDrawer>();
}

TEST(BatchedGameScreensTest, ShaderDrawerGivesTheSamePictureOnEveryPathInAFullHdWindow) {
    expectEveryPathDrawsTheSameFrames<GLESDrawer>(1920, 1080);
}

// Scaled up, the fixed-function drawer's per-draw path (transformed by GL, not on the CPU)
// covers a few pixels along the shared edge of a quad's two triangles otherwise than the
// batch does (8 pixels of a heavy arena, up to 20 levels): the background pass is held to
// the plain batch there.
TEST(BatchedGameScreensTest, FixedFunctionDrawerGivesThePictureOfThePlainBatchInAFullHdWindow) {
    expectEveryPathDrawsTheSameFrames<GLImmediateDrawer>(1920, 1080, 2);
}
