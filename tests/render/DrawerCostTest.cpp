// What drawing costs: quads collected into one draw call per texture and drawn when state
// changes, GL calls per sprite on the shader drawer's per-draw path, skipped binds, uniforms
// the fixed-function drawer leaves alone, and no allocation in a steady frame on either
// drawer and either path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "render/DrawerUnderTest.h"
#include "render/GLCallCounter.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/GameArea.h"
#include "render/QuadBatch.h"
#include "render/SideBySideAtlas.h"
#include "render/TextGeometryCache.h"
#include "support/AllocationCounter.h"
#include "text/TextLayout.h"

using Box = GLTestContext::Picture::Box;

// The per-draw path of the shader drawer (batching off): one draw call per operation.
class ShaderDrawerCostTest : public testing::Test {
protected:
    // The context is made first because initialise and the texture calls issue GL commands, which
    // need a current context. A failed ASSERT here returns from SetUp, and googletest then skips
    // the test body. The frame is left open, so a test body can draw at once.
    void SetUp() override {
        context = std::make_unique<GLTestContext>(640, 360);
        ASSERT_TRUE(context->ok()) << context->error();
        const GameArea area{640, 360, false};
        drawer.initialise(640, 360, area);
        // Only batching is named, so every other option takes its default value.
        drawer.setTestOptions({.batching = false});
        // Two 16 x 16 regions of one 32 x 16 atlas.
        SideBySideAtlas atlas(L"First", L"Second", L"Pair");
        // Both region names lead to this one 32 x 16 texture. The bind counts below depend on
        // that: going from one region to the other must not look like a change of texture.
        drawer.createAtlasTextures(solidImage(32, 16, {255, 255, 255, 255}), 32, 16, atlas);
        drawer.createTexture(solidImage(16, 16, {255, 255, 255, 255}), 16, 16, L"Alone");
        drawer.beginFrame();
    }

    // Declared before the drawer, because members are destroyed in reverse order: the drawer goes
    // while the context still exists. The drawer is also constructed before SetUp makes the
    // context, so it can do GL work only from initialise on.
    std::unique_ptr<GLTestContext> context;
    GLESDrawer drawer;
    const std::wstring first = L"First", second = L"Second", alone = L"Alone";
    const ThreeFloats white{1, 1, 1};
};

TEST_F(ShaderDrawerCostTest, ASpriteIsOneMatrixUploadAndOneDrawCallWithoutVertexUpload) {
    // This draw happens before the counter exists, so its one-time binds and colour upload stay
    // out of the figures below.
    drawer.drawSprite(first, {0, 0}, {1, 1}, white, 1.0f);  // binds texture, array and colour once
    GLCallCounter counter;
    // Position is the only thing that differs between these sprites, so the matrix is the only
    // uniform that has to be sent again. They are 16 wide and 20 apart, which leaves a gap of 4
    // between neighbours.
    for (int i = 0; i < 10; ++i) drawer.drawSprite(first, {20.0f * i, 100}, {1, 1}, white, 1.0f);
    GLCallCounter::Counts c = counter.counts();
    EXPECT_EQ(c.drawArrays, 10);
    EXPECT_EQ(c.uniformMatrix, 10);
    EXPECT_EQ(c.uniformColour, 0);
    EXPECT_EQ(c.uniformFloat, 0);
    EXPECT_EQ(c.bufferData, 0);
    EXPECT_EQ(c.bufferSubData, 0);
    EXPECT_EQ(c.bindTexture, 0);
    EXPECT_EQ(c.bindVertexArray, 0);
    // And every one of them is on screen.
    std::vector<unsigned char> rgb;
    drawer.readScreenPixels(rgb);
    GLTestContext::Picture picture = context->wrap(rgb);
    // Samples the centre of each sprite: number 3 covers x 60 to 76 and y 100 to 116 and is read
    // at (68, 108). Without this check, ten draw calls that put nothing on screen would pass.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(picture.near(20 * i + 8, 108, {255, 255, 255})) << "sprite " << i;
}

TEST_F(ShaderDrawerCostTest, BindsAreSkippedWhileUnchangedAndRedoneAfterEndFrame) {
    // Closing and reopening the frame drops what SetUp left bound, so the first sprite below has
    // to bind and the counts start from a known state.
    drawer.endFrame();
    drawer.beginFrame();
    GLCallCounter counter;
    drawer.drawSprite(first, {0, 0}, {1, 1}, white, 1.0f);
    drawer.drawSprite(first, {20, 0}, {1, 1}, white, 1.0f);
    drawer.drawSprite(second, {40, 0}, {1, 1}, white, 1.0f);
    EXPECT_EQ(counter.counts().bindTexture, 1) << "both regions live on one texture";
    EXPECT_EQ(counter.counts().bindVertexArray, 1) << "and share one vertex array";
    drawer.drawSprite(alone, {60, 0}, {1, 1}, white, 1.0f);
    drawer.drawSprite(first, {80, 0}, {1, 1}, white, 1.0f);
    // One bind for the two regions, one for the texture that stands alone and one for going back
    // to the first. Only the current binding is remembered, so returning to an earlier texture
    // costs a bind again.
    EXPECT_EQ(counter.counts().bindTexture, 3);
    EXPECT_EQ(counter.counts().bindVertexArray, 3);
    drawer.endFrame();
    drawer.beginFrame();
    // Clears the counts after beginFrame, so that only the sprite's own binds are seen.
    counter.reset();
    drawer.drawSprite(first, {0, 0}, {1, 1}, white, 1.0f);
    EXPECT_EQ(counter.counts().bindTexture, 1) << "a new frame binds again";
}

TEST_F(ShaderDrawerCostTest, AColourChangeCostsOneColourUpload) {
    drawer.drawSprite(first, {0, 0}, {1, 1}, white, 1.0f);
    GLCallCounter counter;
    drawer.drawSprite(first, {0, 0}, {1, 1}, {1, 0, 0}, 1.0f);
    drawer.drawSprite(first, {20, 0}, {1, 1}, {1, 0, 0}, 1.0f);
    drawer.drawSprite(first, {40, 0}, {1, 1}, {1, 0, 0}, 0.5f);
    // White to red is one upload, the second red sprite needs none, and the change of opacity to
    // 0.5 is the other. Opacity travels with the colour, so changing either one costs an upload.
    EXPECT_EQ(counter.counts().uniformColour, 2);
    std::vector<unsigned char> rgb;
    drawer.readScreenPixels(rgb);
    GLTestContext::Picture picture = context->wrap(rgb);
    EXPECT_TRUE(picture.near(28, 8, {255, 0, 0}));
    // Red at half opacity over black is 127.5, hence 128 with a tolerance of 2 for rounding.
    EXPECT_TRUE(picture.near(48, 8, {128, 0, 0}, 2));
}

TEST_F(ShaderDrawerCostTest, RibbonBuffersGrowToTwoVerticesPerPoint) {
    // Capacity is counted in vertices at two per point, so the starting buffers hold 64 points.
    // The three points below need 6 and must not make them grow.
    EXPECT_EQ(drawer.ribbonCapacity(), 128);
    std::vector<TwoFloats> three{{10, 10}, {20, 10}, {30, 10}};
    GLCallCounter counter;
    drawer.drawRibbon(L"", three, {4, 4, 4}, std::vector<ThreeFloats>(3, white), {1, 1, 1});
    EXPECT_EQ(counter.counts().lastDrawVertices, 2) << "three points give two vertices, nothing visible";
    EXPECT_EQ(drawer.ribbonCapacity(), 128);

    std::vector<TwoFloats> many;
    // The points run from x 0 to 597 in a gentle wave between y 180 and 220, so the ribbon stays
    // inside the 640 x 360 window.
    for (int i = 0; i < 200; ++i) many.push_back({3.0f * i, 200.0f + 20.0f * std::sin(i * 0.1f)});
    drawer.drawRibbon(L"", many, std::vector<float>(200, 4.0f), std::vector<ThreeFloats>(200, white),
                      std::vector<float>(200, 1.0f));
    // Room is made for two vertices per point, 2 * 200 = 400, while the draw uses two fewer
    // points: 2 * (200 - 2) = 396. The same rule gives the 2 vertices for three points above, too
    // few for a triangle.
    EXPECT_EQ(drawer.ribbonCapacity(), 400);
    EXPECT_EQ(counter.counts().lastDrawVertices, 396);
    std::vector<unsigned char> rgb;
    drawer.readScreenPixels(rgb);
    Box bounds = context->wrap(rgb).litBounds();
    EXPECT_LE(bounds.x, 2);
    // A ribbon cut off at the old 128 vertices would end after about 64 points, near x 192, far
    // short of 580.
    EXPECT_GE(bounds.x + bounds.width, 580) << "the whole grown ribbon is drawn";
}

// How long unused kept text stays built, and its rebuilding, are tested with the text
// drawing (DrawerText); here only what a kept draw costs.
TEST_F(ShaderDrawerCostTest, KeptTextIsBuiltOnceAndDrawnAgainWithOneCallAndNoUpload) {
    drawer.loadFont(L"LeagueGothic", 32.0f, L"Font1");
    // Stops here if the font gave no glyph texture, so that a loading failure is not reported as a
    // wrong draw count further down.
    ASSERT_NE(drawer.findTexture(L"Font1A"), nullptr);
    TextLayout layout;
    // The first draw lays the text out and builds its geometry. It comes before the counter, so
    // the upload it needs is not held against the repeated draw.
    drawer.drawCachedText(L"KEPT", L"Font1", layout, {100, 100}, 1000.0f, TextAlignment::Left, 1.0f, white,
                          1.0f);
    ASSERT_EQ(drawer.textGeometry().size(), 1u);
    GLCallCounter counter;
    drawer.drawCachedText(L"KEPT", L"Font1", layout, {100, 100}, 1000.0f, TextAlignment::Left, 1.0f, white,
                          1.0f);
    EXPECT_EQ(counter.counts().drawArrays, 1) << "one page, one draw call";
    EXPECT_EQ(counter.counts().bufferData, 0);
    // Still one entry: the second draw found the geometry kept for this layout instead of adding
    // another.
    EXPECT_EQ(drawer.textGeometry().size(), 1u);
    std::vector<unsigned char> rgb;
    drawer.readScreenPixels(rgb);
    // Rules out a single cheap call that draws no glyphs.
    EXPECT_GT(context->wrap(rgb).countLit(), 50);
}

// A kept layout drawn in every frame counts as used in every frame: it is built once and
// never evicted, however long it is drawn.
TEST_F(ShaderDrawerCostTest, AKeptLayoutDrawnEveryFrameIsBuiltOnceAndNeverEvicted) {
    drawer.loadFont(L"LeagueGothic", 32.0f, L"Font1");
    TextLayout layout;
    // Each call is a complete frame, because the age of kept text is measured in frames; repeated
    // draws inside one frame would not make anything older.
    auto drawKept = [&] {
        drawer.beginFrame();
        drawer.drawCachedText(L"SCORE", L"Font1", layout, {100, 100}, 1000.0f, TextAlignment::Left, 1.0f,
                              white, 1.0f);
        drawer.endFrame();
    };
    // Builds the geometry before counting begins, so any later bufferData means a rebuild.
    drawKept();
    ASSERT_EQ(drawer.textGeometry().size(), 1u);
    GLCallCounter counter;
    // Runs past the eviction age. If a draw did not renew the entry's last use, it would be
    // evicted on the way and built again, which the upload count would show.
    for (int frame = 0; frame < TextGeometryCache::evictionAgeFrames + 5; ++frame) drawKept();
    EXPECT_EQ(counter.counts().bufferData, 0) << "the geometry was built again";
    EXPECT_EQ(drawer.textGeometry().size(), 1u);
}

// A program current on the fixed-function drawer: the fixed pipeline's picture, sampling
// through "base".
static const wchar_t* baseVertexSource =
    L"#version 120\nvoid main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_FrontColor = gl_Color;"
    L" gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
// base is the only uniform declared here, which is why the test below expects exactly one
// uniformArb call. Multiplying by gl_Color keeps the sprite's tint in the result.
static const wchar_t* baseFragmentSource =
    L"#version 120\nuniform sampler2D base;\nvoid main() { gl_FragColor = texture2D(base, gl_TexCoord[0].xy) "
    L"* "
    L"gl_Color; }\n";

TEST(FixedFunctionDrawerCostTest, SpritesTouchUniformsOnlyWhenAProgramIsCurrent) {
    // Declared before the drawer, so it outlives the drawer at the end of the test.
    GLTestContext context(320, 180);
    ASSERT_TRUE(context.ok()) << context.error();
    auto drawer = std::make_shared<GLImmediateDrawer>();
    const GameArea area{320, 180, false};
    drawer->initialise(320, 180, area);
    drawer->setTestOptions({.batching = false});
    drawer->createTexture(solidImage(16, 16, {255, 255, 255, 255}), 16, 16, L"Alone");
    ASSERT_TRUE(drawer->createShaderProgram(baseVertexSource, baseFragmentSource, L"Base"));
    drawer->beginFrame();
    GLCallCounter counter;
    drawer->drawSprite(L"Alone", {0, 0}, {1, 1}, {1, 1, 1}, 1.0f);
    drawer->drawSprite(L"Alone", {20, 0}, {1, 1}, {1, 1, 1}, 1.0f);
    // With no program current there is no uniform to set, and the second sprite finds its texture
    // already bound.
    EXPECT_EQ(counter.counts().uniformArb, 0);
    EXPECT_EQ(counter.counts().bindTexture, 1);
    drawer->useShaderProgram(L"Base");
    drawer->drawSprite(L"Alone", {40, 0}, {1, 1}, {1, 0, 0}, 1.0f);
    EXPECT_EQ(counter.counts().uniformArb, 1) << "base is pointed at texture unit 0";
    std::vector<unsigned char> rgb;
    drawer->readScreenPixels(rgb);
    GLTestContext::Picture picture = context.wrap(rgb);
    EXPECT_TRUE(picture.near(8, 8, {255, 255, 255}));
    // The red tint reaches the screen through the program, so both its texture sampling and its
    // colour work.
    EXPECT_TRUE(picture.near(48, 8, {255, 0, 0}));
}

// One frame of everything the game draws, with names made beforehand.
class SteadyFrameTest : public DrawerTest {
protected:
    // The containers and strings passed here are members, so the frame adds no allocations of its
    // own to those the drawer might make.
    void drawFrame() {
        drawer->beginFrame();
        for (int i = 0; i < 20; ++i) drawer->drawSprite(sprite, {10.0f * i, 10}, {1, 1}, white, 0.8f);
        drawer->drawSpriteRotated(sprite, {100, 100}, 0.3f, {8, 8}, {2, 2}, {1, 0, 0}, 1.0f);
        drawer->drawSpritePart(sprite, {200, 100}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, white, 1.0f);
        drawer->drawTiled(sprite, {0, 200}, {256, 64}, {0, 0}, {16, 4}, white, 0.5f);
        drawer->fillRect({300, 300}, {20, 20}, {0, 1, 0}, 1.0f);
        drawer->fillRectGradient({330, 300}, {20, 20}, {1, 0, 0}, {0, 0, 1}, 1.0f, 0.5f);
        drawer->drawLine(line, {400, 10}, {500, 90}, white, 1.0f);
        drawer->drawRibbon(line, points, widths, colours, alphas);
        // Everything drawn after these two calls is moved and turned by them, so both texts are
        // measured under a transform.
        drawer->translate({5, 5});
        drawer->rotateAbout(0.1f, {320, 180});
        drawer->drawCachedText(text, font, layout, {20, 340}, 600.0f, TextAlignment::Left, 1.0f, white, 1.0f);
        // Laid out afresh every frame, as the play state's score line is.
        drawer->drawText(scoreLine, font, {20, 20}, 600.0f, TextAlignment::Right, 0.5f, white, 1.0f);
        drawer->endFrame();
    }

    // Held as std::wstring because converting a wide literal on every call may allocate, and that
    // would be counted as the drawer's doing.
    const std::wstring sprite = L"SteadySprite", line = L"-default-line-", font = L"Font1",
                       text = L"SCORE 12345", scoreLine = L"SCORE 987654 BEST 1234567";
    // The four ribbon vectors keep one entry per point, five each. Building them as temporaries in
    // drawFrame would allocate in every frame.
    std::vector<TwoFloats> points{{10, 300}, {50, 310}, {90, 300}, {130, 310}, {170, 300}};
    std::vector<float> widths = std::vector<float>(5, 4.0f);
    std::vector<ThreeFloats> colours = std::vector<ThreeFloats>(5, ThreeFloats(1, 1, 1));
    std::vector<float> alphas = std::vector<float>(5, 1.0f);
    // Has to live from frame to frame: it is what lets drawCachedText reuse its layout and
    // geometry.
    TextLayout layout;
};

TEST_P(SteadyFrameTest, DrawingAFrameAllocatesNothingOnEitherPath) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    drawer->createTexture(solidImage(16, 16, {255, 255, 255, 255}), 16, 16, sprite);
    drawer->loadFont(L"LeagueGothic", 32.0f, font);
    ASSERT_NE(drawer->findTexture(L"Font1S"), nullptr);
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "batched" : "per draw");
        // Switched inside one test, so the second round starts with textures and text already in
        // place, and the warm-up frames below let the other path settle.
        setBatching(*drawer, batched);
        // The first frames enter records, lay the text out and let the driver settle.
        for (int i = 0; i < 3; ++i) drawFrame();
        // Made only after the warm-up, since it counts from its construction on.
        AllocationCounter allocations;
        drawFrame();
        drawFrame();
        // The count is read before screen() is called, because reading the picture back may itself
        // allocate.
        EXPECT_EQ(allocations.count(), 0);
        EXPECT_GT(screen().countLit(), 0);
    }
}

// Each TEST_P of the suite runs once per listed drawer, so both must meet the same expectations.
INSTANTIATE_TEST_SUITE_P(BothDrawers, SteadyFrameTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);

// The batched path: quads that share a texture become one indexed draw call, made when the
// texture or GL state changes, when the frame ends or the window is read.
class BatchCostTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would run on a drawer that was never set up.
        if (HasFatalFailure()) return;
        SideBySideAtlas atlas(L"First", L"Second", L"Pair");
        drawer->createAtlasTextures(solidImage(32, 16, {255, 255, 255, 255}), 32, 16, atlas);
        drawer->createTexture(solidImage(16, 16, {255, 255, 255, 255}), 16, 16, L"Alone");
        drawer->beginFrame();
    }
};

TEST_P(BatchCostTest, QuadsOnOneTextureAreOneDrawCallWhateverTheirTintsAndTransforms) {
    GLCallCounter counter;
    // Even numbers use Second and odd ones First, two regions of one texture. Angle, position and
    // tint all differ, so they have to be stored in the vertices for one draw call to serve all
    // ten.
    for (int i = 0; i < 10; ++i)
        drawer->drawSpriteRotated(i % 2 ? L"First" : L"Second", {40.0f * i, 100}, 0.1f * i, {8, 8}, {1, 1},
                                  {1.0f, 0.1f * i, 0.0f}, 1.0f);
    EXPECT_EQ(counter.counts().uniformColour + counter.counts().uniformMatrix + counter.counts().uniformFloat,
              0)
        << "no uniform per sprite";
    // Moving the origin must not end the batch: the transform is applied as each quad is
    // collected, so the ten earlier quads keep their places and only the next one moves.
    drawer->translate({0, 100});
    drawer->drawSprite(L"First", {0, 100}, {1, 1}, white, 1.0f);
    EXPECT_EQ(counter.counts().drawElements, 0) << "nothing is drawn while quads are collected";
    // Reading the window forces the collected quads to be drawn; until then the count above is
    // zero.
    GLTestContext::Picture picture = screen();
    EXPECT_EQ(counter.counts().drawElements, 1);
    // Ten rotated sprites and the translated one, each two triangles of three indices: 66 in all.
    EXPECT_EQ(counter.counts().lastDrawIndices, 11 * 6);
    EXPECT_EQ(counter.counts().drawArrays, 0);
    // An upload made through bufferSubData has a count of its own and leaves this one at zero, so
    // the limit is at most one.
    EXPECT_LE(counter.counts().bufferData, 1) << "one vertex upload for the whole batch";
    // Sprite 0 has angle 0 and tint {1, 0, 0}, and covers (0, 100) to (16, 116), so its centre is
    // pure red.
    EXPECT_TRUE(picture.near(8, 108, {255, 0, 0})) << "the first sprite in its own tint";
    // Drawn at y 100 after a translate of 100, the sprite covers y 200 to 216 and is sampled at
    // its centre.
    EXPECT_TRUE(picture.near(8, 208, {255, 255, 255})) << "the sprite after translate is moved by it";

    counter.reset();
    drawer->drawSprite(L"First", {0, 300}, {1, 1}, white, 1.0f);
    drawer->drawSprite(L"Alone", {20, 300}, {1, 1}, white, 1.0f);
    drawer->fillRect({40, 300}, {16, 16}, white, 1.0f);
    drawer->fillRectGradient({60, 300}, {16, 16}, white, white, 1.0f, 1.0f);
    drawer->drawLine(L"", {90, 300}, {90, 316}, white, 1.0f);
    drawer->drawSprite(L"Second", {100, 300}, {1, 1}, white, 1.0f);
    drawer->endFrame();
    // First, Alone, the two colour rectangles together, the line, then Second. Second shares its
    // texture with First but cannot join that batch, because quads must reach the screen in the
    // order they were drawn.
    EXPECT_EQ(counter.counts().drawElements, 5)
        << "a call per change of texture; colour quads share theirs, the line has its own";
}

TEST_P(BatchCostTest, AFullBatchIsDrawnAndANewOneBegun) {
    GLCallCounter counter;
    // The remainders keep every sprite inside the window: the furthest edges are 599 + 16 = 615
    // across and 299 + 16 = 315 down.
    for (int i = 0; i < QuadBatch::maxQuads + 10; ++i)
        drawer->drawSprite(L"First", {static_cast<float>(i % 600), static_cast<float>(i % 300)}, {1, 1},
                           white, 1.0f);
    // The full batch went out by itself, while the ten sprites beyond it are still waiting for
    // endFrame.
    EXPECT_EQ(counter.counts().drawElements, 1);
    EXPECT_EQ(counter.counts().lastDrawIndices, QuadBatch::maxQuads * 6);
    drawer->endFrame();
    EXPECT_EQ(counter.counts().drawElements, 2);
    EXPECT_EQ(counter.counts().lastDrawIndices, 10 * 6);
}

// Each of these changes what collected quads depend on, or needs them on screen, so the
// quads collected before it are drawn first, under the state they were collected in.
TEST_P(BatchCostTest, CollectedQuadsAreDrawnBeforeEveryStateChange) {
    struct Change {
        const char* call;
        std::function<void(Drawer&)> make;
    };
    const std::vector<Change> changes = {
        {"setBlendMode", [](Drawer& d) { d.setBlendMode(Blending::Additive); }},
        {"useShaderProgram", [](Drawer& d) { d.useShaderProgram(L""); }},
        {"setSubViewport",
         [](Drawer& d) {
             d.setSubViewport({0, 0}, {320, 180});
         }},
        {"resetViewport", [](Drawer& d) { d.resetViewport(); }},
        {"resizeWindow", [](Drawer& d) { d.resizeWindow(640, 360); }},
        {"beginRenderToImage", [](Drawer& d) { d.beginRenderToImage(); }},
        {"createTexture",
         [](Drawer& d) {
             // The deleteTexture entry that follows removes this texture, so the order of the
             // table matters.
             d.createTexture(solidImage(4, 4, {0, 0, 0, 255}), 4, 4, L"New");
         }},
        {"deleteTexture", [](Drawer& d) { d.deleteTexture(L"New"); }},
        {"drawTiled on a texture not yet tiled",
         [](Drawer& d) {
             // Only the two sprites may be drawn by this call; the tiled quad itself stays
             // collected. Alone is tiled nowhere else in this test, because a second tiling would
             // find the texture already prepared and would not end the batch.
             d.drawTiled(L"Alone", {600, 0}, {8, 8}, {0, 0}, {1, 1}, {1, 1, 1}, 1.0f);
         }},
        {"drawRibbon",
         [](Drawer& d) {
             // The ribbon is not made of collected quads, so its own drawing must not show up in
             // the drawElements count.
             d.drawRibbon(L"", {{600, 300}, {610, 300}, {620, 300}, {630, 300}}, {2, 2, 2, 2},
                          std::vector<ThreeFloats>(4, ThreeFloats(1, 1, 1)), {1, 1, 1, 1});
         }},
        {"beginFrame", [](Drawer& d) { d.beginFrame(); }},
        {"endFrame", [](Drawer& d) { d.endFrame(); }},
        {"readScreenPixels",
         [](Drawer& d) {
             std::vector<unsigned char> rgb;
             d.readScreenPixels(rgb);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.call);
        // beginFrame is itself one of the changes that draw collected quads, so it comes before
        // the counter is made.
        drawer->beginFrame();
        drawer->drawSprite(L"First", {0, 0}, {1, 1}, white, 1.0f);
        drawer->drawSprite(L"Second", {20, 0}, {1, 1}, white, 1.0f);
        // Made after the sprites: had they been drawn at once instead of collected, the count
        // below would be 0.
        GLCallCounter counter;
        change.make(*drawer);
        EXPECT_EQ(counter.counts().drawElements, 1);
        // Two sprites of six indices. More would mean that something drawn by the change itself
        // had joined the batch.
        EXPECT_EQ(counter.counts().lastDrawIndices, 12);
        // Run after every entry, so that a render image or additive blending left on by one does
        // not reach the next. The sub-viewport is not undone here; the resetViewport entry comes
        // straight after it in the table.
        drawer->endRenderToImage();
        drawer->setBlendMode(Blending::Normal);
        drawer->endFrame();
    }
}

// A frame that starts with an opaque rectangle over the whole window (the game's backgrounds)
// gets it by clearing the window to its colour instead of blending every pixel; anything else
// is drawn.
TEST_P(BatchCostTest, AnOpaqueFirstRectangleOverTheWholeWindowIsAClear) {
    struct Case {
        const char* what;
        std::function<void(Drawer&)> before;
        float alpha;
        // Counted from the rectangle on, including quads that the before step left collected.
        int drawCalls;
    };
    const std::vector<Case> cases = {
        {"first and opaque", [](Drawer&) {}, 1.0f, 0},
        {"translucent", [](Drawer&) {}, 0.5f, 1},
        {"after a sprite",
         [](Drawer& d) {
             // This sprite is still waiting when the counter starts, so two calls are expected:
             // one for it and one for the rectangle, which uses another texture.
             d.drawSprite(L"First", {0, 0}, {1, 1}, {1, 1, 1}, 1.0f);
         },
         1.0f, 2},
        {"moved by translate",
         [](Drawer& d) {
             // Moved one to the right, the rectangle leaves the first column bare, so clearing the
             // whole window would give a wrong picture.
             d.translate({1, 0});
         },
         1.0f, 1},
        {"under additive blending", [](Drawer& d) { d.setBlendMode(Blending::Additive); }, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawer->beginFrame();
        c.before(*drawer);
        GLCallCounter counter;
        drawer->fillRect({0, 0}, {640, 360}, {0.0f, 0.0f, 1.0f}, c.alpha);
        // Reading the window draws what is still collected; without it the expected counts of 1
        // and 2 would not be reached yet.
        GLTestContext::Picture picture = screen();
        EXPECT_EQ(counter.counts().drawElements, c.drawCalls);
        // The centre is covered in every case. Half opacity over black gives 127.5, so 128 within
        // 2; the other cases, additive included, give full blue.
        EXPECT_TRUE(picture.near(320, 180, {0, 0, c.alpha < 1.0f ? 128 : 255}, 2));
        // Restores what the additive case changed, before the frame ends.
        drawer->setBlendMode(Blending::Normal);
        drawer->endFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, BatchCostTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
