// The game's own frames (title, heavy arena, a busy game) drawn through both drawers on both
// paths: the batched pictures match the per-draw ones within one level per channel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/TundrelixSounder.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "support/FrameReplay.h"
#include "support/GLTestContext.h"
#include "support/GameFrames.h"
#include "support/TestApplication.h"

namespace {

constexpr int width = 1280, height = 720;  // pixels; one game unit each

template <class DrawerClass>
void expectBatchedFramesMatchPerDrawFrames() {
    GLTestContext context(width, height);
    ASSERT_TRUE(context.ok()) << context.error();
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto drawer = std::make_shared<DrawerClass>();
    drawer->initialise(width, height, app.settings().gameArea());
    loadGameResources(app, drawer, sounder);
    ASSERT_NE(drawer->findTexture(L"Title"), nullptr) << "the loading screen loaded the atlases";

    const std::vector<RecordedFrame> frames = recordGameFrames(app, sounder);
    ASSERT_EQ(frames.size(), 3u);
    FrameReplay replay;
    for (const RecordedFrame& frame : frames) {
        SCOPED_TRACE(frame.name);
        GLTestContext::Picture pictures[2];
        for (bool batched : {true, false}) {
            drawer->setBatching(batched);
            replay.replay(frame.calls, *drawer);
            std::vector<unsigned char> rgb;
            drawer->readScreenPixels(rgb);
            pictures[batched ? 0 : 1] = context.wrap(rgb);
        }
        const int difference = pictures[0].largestDifference(pictures[1]);
        EXPECT_LE(difference, 1);
        // A real picture: most of the screen is drawn on (the tiled background alone covers it).
        EXPECT_GT(pictures[0].countLit(2), width * height / 2);
        if (difference > 1) {
            pictures[0].savePpm("batched-" + frame.name + ".ppm");
            pictures[1].savePpm("per-draw-" + frame.name + ".ppm");
        }
    }
}

}  // namespace

TEST(BatchedGameScreensTest, ShaderDrawerBatchesGiveThePerDrawPictures) {
    expectBatchedFramesMatchPerDrawFrames<GLESDrawer>();
}

TEST(BatchedGameScreensTest, FixedFunctionDrawerBatchesGiveThePerDrawPictures) {
    expectBatchedFramesMatchPerDrawFrames<GLImmediateDrawer>();
}
