// The background pass: whole-area draws after an opaque colour (tiled layers, translucent
// colours) drawn as one pass, which gives the picture of the plain batch and of the per-draw
// path, and what ends a run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/DrawerUnderTest.h"
#include "render/GLCallCounter.h"

namespace {

// Chooses the merged background pass (the default) or the plain batch for either drawer.
void setBackgroundMerging(Drawer& drawer, bool on) {
    GLDrawerTestOptions options = testOptions(drawer);
    options.backgroundMerging = on;
    setTestOptions(drawer, options);
}

// The three ways a picture can be drawn.
struct Path {
    const char* name;
    bool batching;
    bool merging;
};
const Path paths[] = {{"merged pass", true, true}, {"plain batch", true, false}, {"per draw", false, false}};

// A 64 x 64 pattern whose colour and opacity change smoothly across it and round its edges
// (so that repeating it leaves no seam), as the game's background layers have: opacity from
// clear to nearly opaque. Smooth, because the rasteriser may interpolate texture coordinates
// with less precision in its separate passes than in a program of its own: a sharp edge in
// the texture would turn that into colour differences no arithmetic fault makes.
unsigned char* smoothLayer(float phase) {
    return makeImage(64, 64, [phase](int x, int y) -> Rgba {
        const float turn = 6.2831853f / 64.0f;
        const auto level = [](float v) { return static_cast<unsigned char>(v + 0.5f); };
        return {level(190.0f + 60.0f * std::sin(turn * x + phase)),
                level(220.0f + 30.0f * std::cos(turn * y)), level(160.0f + 90.0f * std::sin(turn * (x + y))),
                level(120.0f + 110.0f * std::sin(turn * y + phase) * std::cos(turn * x))};
    });
}

}  // namespace

class BackgroundPassTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        drawer->createTexture(smoothLayer(0.0f), 64, 64, L"LayerA");
        drawer->createTexture(smoothLayer(2.0f), 64, 64, L"LayerB");
        drawer->createTexture(solidImage(16, 16, {255, 255, 255, 255}), 16, 16, L"Sprite");
        drawer->beginFrame();
    }

    const ThreeFloats base{0.3f, 0.5f, 0.6f};
    const TwoFloats area{static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
};

// How many draw calls each sequence takes: a run is one call, and each of these ends it.
TEST_P(BackgroundPassTest, AColourWithItsWholeAreaLayersIsOneDrawCallAndAnythingElseEndsTheRun) {
    struct Case {
        const char* sequence;
        std::function<void(Drawer&)> draw;
        int drawCalls;  // glDrawArrays and glDrawElements together
    };
    const ThreeFloats b = base, white{1, 1, 1};
    const TwoFloats a = area;
    auto colourAndLayers = [b, a, white](Drawer& d) {
        d.fillRect({0, 0}, a, b, 1.0f);
        d.drawTiled(L"LayerA", {0, 0}, a, {0.1f, 0.2f}, {4.0f, 3.0f}, white, 0.4f);
        d.drawTiled(L"LayerB", {0, 0}, a, {0.3f, 0.0f}, {2.5f, 2.0f}, white, 0.3f);
    };
    const std::vector<Case> cases = {
        {"colour and two layers", colourAndLayers, 1},
        {"colour, two layers and a translucent colour over them",
         [=](Drawer& d) {
             colourAndLayers(d);
             d.fillRect({0, 0}, a, {0.0f, 0.0f, 0.0f}, 0.5f);
         },
         1},
        {"a rectangle larger than the area counts as covering it",
         [=](Drawer& d) {
             d.fillRect({-10, -10}, a + TwoFloats(20, 20), b, 1.0f);
             d.drawTiled(L"LayerA", {-5, -5}, a + TwoFloats(10, 10), {0.0f, 0.0f}, {4.0f, 3.0f}, white, 0.4f);
         },
         1},
        {"a sprite after the run, then a layer (drawn on its own)",
         [=](Drawer& d) {
             colourAndLayers(d);
             d.drawSprite(L"Sprite", {10, 10}, {1, 1}, white, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.0f, 0.0f}, {4.0f, 3.0f}, white, 0.4f);
         },
         3},
        {"a layer that does not cover the area",
         [=](Drawer& d) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, {320, 360}, {0.0f, 0.0f}, {4.0f, 3.0f}, white, 0.4f);
         },
         1},
        {"a layer under additive blending",
         [=](Drawer& d) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.setBlendMode(Blending::Additive);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.0f, 0.0f}, {4.0f, 3.0f}, white, 0.4f);
             d.setBlendMode(Blending::Normal);
         },
         1},
        {"a layer moved by translate",
         [=](Drawer& d) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.translate({1, 0});
             d.drawTiled(L"LayerA", {0, 0}, a, {0.0f, 0.0f}, {4.0f, 3.0f}, white, 0.4f);
         },
         1},
        {"a second opaque colour starts a run of its own",
         [=](Drawer& d) {
             colourAndLayers(d);
             colourAndLayers(d);
         },
         2},
        {"a frame of the game's background: a colour and two faint layers",
         [=](Drawer& d) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.1f, 0.2f}, {5.0f, 2.8f}, white, 0.025f);
             d.drawTiled(L"LayerB", {0, 0}, a, {0.4f, 0.1f}, {3.5f, 2.0f}, white, 0.025f);
         },
         1},
        {"a lone opaque colour first on the window is a clear",
         [=](Drawer& d) {
             d.fillRect({0, 0}, a, b, 1.0f);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        drawer->beginFrame();
        GLCallCounter counter;
        c.draw(*drawer);
        drawer->endFrame();
        EXPECT_EQ(counter.counts().drawArrays + counter.counts().drawElements, c.drawCalls);
    }
}

TEST_P(BackgroundPassTest, WithoutMergingTheBackgroundIsTheBatchsClearAndOneCallPerLayer) {
    setBackgroundMerging(*drawer, false);
    drawer->beginFrame();
    GLCallCounter counter;
    drawer->fillRect({0, 0}, area, base, 1.0f);
    drawer->drawTiled(L"LayerA", {0, 0}, area, {0.1f, 0.2f}, {4.0f, 3.0f}, white, 0.4f);
    drawer->drawTiled(L"LayerB", {0, 0}, area, {0.3f, 0.0f}, {2.5f, 2.0f}, white, 0.3f);
    drawer->endFrame();
    EXPECT_EQ(counter.counts().drawArrays, 0);
    EXPECT_EQ(counter.counts().drawElements, 2);
}

// Each background drawn on the three paths, into the window (whole or letterboxed) and into
// the render image drawn back: the same picture within one level per channel.
TEST_P(BackgroundPassTest, TheMergedPassGivesThePictureOfThePlainBatchAndOfThePerDrawPath) {
    // The separate passes round every blended layer's products to the frame buffer's levels,
    // the merged pass only its result: one level per blended layer apart at most (a wrong
    // order, offset, scale or opacity is tens of levels off).
    struct Background {
        const char* what;
        int blendedLayers;
        std::function<void(Drawer&, const TwoFloats&)> draw;
    };
    const ThreeFloats b = base, white{1, 1, 1};
    const std::vector<Background> backgrounds = {
        {"colour and two layers", 2,
         [=](Drawer& d, const TwoFloats& a) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.1f, 0.2f}, {4.5f, 3.0f}, white, 0.4f);
             d.drawTiled(L"LayerB", {0, 0}, a, {0.3f, 0.7f}, {2.5f, 1.5f}, white, 0.6f);
         }},
        {"tinted layers and translucent colours between them", 4,
         [=](Drawer& d, const TwoFloats& a) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.0f, 0.0f}, {3.0f, 2.0f}, {1.0f, 0.5f, 0.25f}, 0.8f);
             d.fillRect({0, 0}, a, {0.9f, 0.1f, 0.2f}, 0.3f);
             d.drawTiled(L"LayerB", {0, 0}, a, {0.5f, 0.5f}, {6.0f, 4.0f}, white, 0.9f);
             d.fillRect({0, 0}, a, {0.0f, 0.0f, 0.0f}, 0.25f);
         }},
        {"more layers than one pass takes, and rectangles larger than the area", 6,
         [=](Drawer& d, const TwoFloats& a) {
             d.fillRect({-20, -20}, a + TwoFloats(40, 40), b, 1.0f);
             for (int k = 0; k < 6; ++k)
                 d.drawTiled(k % 2 ? L"LayerA" : L"LayerB", {-8.0f * k, -4.0f * k},
                             a + TwoFloats(16.0f * k, 8.0f * k), {0.1f * k, 0.05f * k}, {2.0f + k, 1.0f + k},
                             white, 0.2f + 0.1f * k);
         }},
        {"a sprite over the run and a layer after it", 2,
         [=](Drawer& d, const TwoFloats& a) {
             d.fillRect({0, 0}, a, b, 1.0f);
             d.drawTiled(L"LayerA", {0, 0}, a, {0.1f, 0.2f}, {4.5f, 3.0f}, white, 0.7f);
             d.drawSprite(L"Sprite", {100, 100}, {4, 4}, {1.0f, 0.0f, 0.0f}, 0.5f);
             d.drawTiled(L"LayerB", {0, 0}, a, {0.3f, 0.7f}, {2.5f, 1.5f}, white, 0.6f);
         }},
    };
    struct Target {
        const char* name;
        int windowWidth, windowHeight;  // the window it is drawn in
        bool renderImage;
    };
    const Target targets[] = {{"the window", windowWidth, windowHeight, false},
                              {"a letterboxed window", windowWidth, windowHeight - 100, false},
                              {"the render image", windowWidth, windowHeight, true}};
    for (const Target& target : targets) {
        drawer->resizeWindow(target.windowWidth, target.windowHeight);
        for (const Background& background : backgrounds) {
            SCOPED_TRACE(testing::Message() << background.what << " into " << target.name);
            GLTestContext::Picture pictures[3];
            for (int p = 0; p < 3; ++p) {
                setBatching(*drawer, paths[p].batching);
                setBackgroundMerging(*drawer, paths[p].merging);
                if (target.renderImage) drawer->beginRenderToImage();
                drawer->beginFrame();
                background.draw(*drawer, drawer->virtualSize());
                if (target.renderImage) {
                    drawer->endRenderToImage();
                    drawer->beginFrame();
                    drawer->drawSprite(drawer->renderImageName(), {0, 0}, {1, 1}, white, 1.0f);
                }
                drawer->endFrame();
                pictures[p] = screen();
            }
            EXPECT_LE(pictures[0].largestDifference(pictures[1]), background.blendedLayers)
                << "merged pass against plain batch";
            EXPECT_LE(pictures[0].largestDifference(pictures[2]), background.blendedLayers)
                << "merged pass against per-draw path";
            EXPECT_GT(pictures[0].countLit(2), target.windowWidth * (target.windowHeight - 100))
                << "a real picture";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, BackgroundPassTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
