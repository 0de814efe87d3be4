// Where the two drawers differ on purpose: which points a ribbon covers, the scale a kept
// text layout is made at, and which way up the render image comes back. Each drawer is
// checked against its own rule, and the rules are checked to differ.
#include <gtest/gtest.h>

#include <vector>

#include "render/DrawerUnderTest.h"
#include "render/GLESDrawer.h"
#include "render/TextureRecord.h"
#include "text/TextLayout.h"

using Box = GLTestContext::Picture::Box;

class DrawerDifferencesTest : public DrawerTest {
protected:
    bool shader() const { return GetParam() == DrawerKind::Shader; }
};

// The points lie on one straight line, so the lit rectangle alone tells which of them were joined.
// A ribbon of n points lights n - 3 segments on either drawer, but on the fixed-function drawer
// they start one point later.
TEST_P(DrawerDifferencesTest, RibbonsCoverTheSegmentsEachDrawerDraws) {
    drawer->createTexture(solidImage(8, 8, {255, 255, 255, 255}), 8, 8, L"Opaque");
    struct Case {
        int points;
        Box shaderBounds;  // points 0 to n - 3
        Box fixedBounds;   // points 1 to n - 2
    };
    // Points lie 50 apart from x = 100. With 5 of them the shader drawer joins points 0 to 2, x
    // 100 to 200, and the fixed-function drawer points 1 to 3, x 150 to 250. With 3 points both
    // ranges shrink to a single point, so the expected box is empty.
    const Case cases[] = {
        {3, {}, {}},
        {4, {100, 90, 50, 20}, {150, 90, 50, 20}},
        {5, {100, 90, 100, 20}, {150, 90, 100, 20}},
        {7, {100, 90, 200, 20}, {150, 90, 200, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points");
        std::vector<TwoFloats> points;
        for (int i = 0; i < c.points; ++i) points.push_back({100.0f + 50.0f * i, 100.0f});
        drawer->beginFrame();
        // An invisible sprite first: the ribbon must not inherit the sprite's placement.
        drawer->drawSprite(L"Opaque", {500, 300}, {4, 4}, white, 0.0f);
        drawer->drawRibbon(L"Opaque", points, std::vector<float>(points.size(), 10.0f),
                           std::vector<ThreeFloats>(points.size(), white),
                           std::vector<float>(points.size(), 1.0f));
        EXPECT_EQ(screen().litBounds(), shader() ? c.shaderBounds : c.fixedBounds);
        drawer->endFrame();
    }
}

TEST_P(DrawerDifferencesTest, RibbonPointsCarryTheirOwnColours) {
    drawer->createTexture(solidImage(8, 8, {255, 255, 255, 255}), 8, 8, L"Opaque");
    // Red at the start, blue at the end, along a straight band long enough for both rules.
    std::vector<TwoFloats> points{{100, 100}, {200, 100}, {300, 100}, {400, 100}};
    std::vector<ThreeFloats> colours{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}};
    drawer->drawRibbon(L"Opaque", points, {10, 10, 10, 10}, colours, {1, 1, 1, 1});
    GLTestContext::Picture picture = screen();
    // The shader drawer's band runs from point 0 to point 1 (both red); the fixed-function
    // drawer's from point 1 (red) to point 2 (blue), shading between them.
    if (shader()) {
        EXPECT_TRUE(picture.near(150, 100, {255, 0, 0}));
    } else {
        // Point 1 is at x = 200 and point 2 at x = 300. The centre of pixel 205 is 5.5 % of the
        // way along, which leaves 0.945 x 255 = 241 of red and gives 14 of blue.
        EXPECT_TRUE(picture.near(205, 100, {241, 0, 14}, 6));
        EXPECT_TRUE(picture.near(295, 100, {14, 0, 241}, 6));
        EXPECT_TRUE(picture.near(250, 100, {128, 0, 128}, 8));
    }
}

// Paints the image in two colours, then draws it back as a sprite. With one colour above the other
// a vertical flip becomes visible, which a single colour would hide.
TEST_P(DrawerDifferencesTest, RenderImageComesBackUprightOnlyOnTheFixedFunctionDrawer) {
    drawer->beginRenderToImage();
    // beginFrame follows beginRenderToImage so that this frame's drawing goes into the image; the
    // second beginFrame, after endRenderToImage, starts the window's own frame.
    drawer->beginFrame();
    drawer->fillRect({0, 0}, {640, 180}, {1, 0, 0}, 1.0f);    // top half red
    drawer->fillRect({0, 180}, {640, 180}, {0, 0, 1}, 1.0f);  // bottom half blue
    drawer->endRenderToImage();
    drawer->beginFrame();
    EXPECT_EQ(screen().countLit(), 0) << "drawing into the image leaves the window alone";
    drawer->drawSprite(drawer->renderImageName(), {0, 0}, {1, 1}, white, 1.0f);
    GLTestContext::Picture picture = screen();
    EXPECT_EQ(picture.litBounds(), (Box{0, 0, 640, 360}));
    GLTestContext::Rgb top = shader() ? GLTestContext::Rgb{0, 0, 255} : GLTestContext::Rgb{255, 0, 0};
    GLTestContext::Rgb bottom = shader() ? GLTestContext::Rgb{255, 0, 0} : GLTestContext::Rgb{0, 0, 255};
    EXPECT_TRUE(picture.near(320, 40, top));
    EXPECT_TRUE(picture.near(320, 320, bottom));
}

// The second round draws a darker green than the first, so an image still holding the first
// round's picture would fail the colour check. The fill is a single colour, so both drawers share
// one expectation although their images come back different ways up.
TEST_P(DrawerDifferencesTest, RenderImageCanBeDrawnIntoTwiceAndScaled) {
    for (float shade : {1.0f, 0.5f}) {
        SCOPED_TRACE(shade);
        drawer->beginRenderToImage();
        drawer->beginFrame();
        drawer->fillRect({0, 0}, {640, 360}, {0, shade, 0}, 1.0f);
        drawer->endRenderToImage();
        drawer->beginFrame();
        drawer->drawSprite(drawer->renderImageName(), {100, 50}, {0.25f, 0.25f}, white, 1.0f);
        GLTestContext::Picture picture = screen();
        EXPECT_EQ(picture.litBounds(), (Box{100, 50, 160, 90}));
        // For shade 0.5 the sum is 127.5 + 0.5, so the expected green is 128; for 1.0 the cast
        // drops the half and gives 255.
        EXPECT_TRUE(picture.near(180, 95, {0, static_cast<int>(shade * 255.0f + 0.5f), 0}, 2));
        drawer->endFrame();
    }
}

class DrawerTextTest : public DrawerDifferencesTest {
protected:
    void SetUp() override {
        DrawerDifferencesTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // looked for here before the drawer is used.
        if (HasFatalFailure()) return;
        drawer->loadFont(L"LeagueGothic", 32.0f, L"Font1");
        ASSERT_NE(drawer->findTexture(L"Font1M"), nullptr)
            << "the game's font is placed beside the test program";
    }
};

TEST_P(DrawerTextTest, KeptLayoutScalesWithTheBlockOnlyOnTheShaderDrawer) {
    // Right-aligned within 150 units at scale 2: the shader drawer lays out at scale 1 and
    // scales the block, so the line ends near 20 + 2 x 150; the fixed-function drawer lays
    // out at scale 2 within 150 units, so the line ends near 20 + 150.
    TextLayout layout;
    drawer->drawCachedText(L"MMM", L"Font1", layout, {20, 200}, 150.0f, TextAlignment::Right, 2.0f, white,
                           1.0f);
    ASSERT_FALSE(layout.empty());
    Box bounds = screen().litBounds();
    int right = bounds.x + bounds.width;
    if (shader()) {
        // The two accepted ranges, 291 to 322 and 141 to 172, do not overlap, so a drawer that
        // followed the other one's rule would fail.
        EXPECT_GT(right, 290);
        EXPECT_LE(right, 322);
    } else {
        EXPECT_GT(right, 140);
        EXPECT_LE(right, 172);
    }

    // drawText lays out at the call's scale on both drawers.
    drawer->beginFrame();
    drawer->drawText(L"MMM", L"Font1", {20, 200}, 150.0f, TextAlignment::Right, 2.0f, white, 1.0f);
    bounds = screen().litBounds();
    EXPECT_GT(bounds.x + bounds.width, 140);
    EXPECT_LE(bounds.x + bounds.width, 172);
}

// The kept layout decides what is drawn: while it is filled the text argument has no effect, so
// asking for "I" still shows "HELLO". A caller whose text changes has to clear the layout first.
TEST_P(DrawerTextTest, AFilledLayoutIsDrawnAsItStandsUntilTheCallerEmptiesIt) {
    TextLayout layout;
    drawer->drawCachedText(L"HELLO", L"Font1", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white,
                           1.0f);
    Box hello = screen().litBounds();
    // Without this, two empty boxes would compare equal below and the loop would prove nothing.
    ASSERT_GT(hello.width, 0);
    for (int frame = 0; frame < 3; ++frame) {
        drawer->endFrame();
        drawer->beginFrame();
        drawer->drawCachedText(L"I", L"Font1", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white,
                               1.0f);
        EXPECT_EQ(screen().litBounds(), hello) << "frame " << frame;
    }
    layout.clear();
    drawer->beginFrame();
    drawer->drawCachedText(L"I", L"Font1", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white,
                           1.0f);
    Box i = screen().litBounds();
    EXPECT_GT(i.width, 0);
    EXPECT_LT(i.width, hello.width / 3);
}

TEST_P(DrawerTextTest, TextInAnUnknownFontDrawsNothing) {
    TextLayout layout;
    drawer->drawText(L"HELLO", L"NoSuchFont", {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    drawer->drawCachedText(L"HELLO", L"NoSuchFont", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f,
                           white, 1.0f);
    EXPECT_TRUE(layout.empty());
    EXPECT_EQ(screen().countLit(), 0);
    drawer->loadFont(L"NoSuchFontFile", 32.0f, L"Missing");
    drawer->drawText(L"HELLO", L"Missing", {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    EXPECT_EQ(screen().countLit(), 0);
}

// A character outside the set loaded with the font is added the first time it is drawn. The first
// assertion matters: had the glyph been there already, the rest would not show the adding.
TEST_P(DrawerTextTest, CharactersBeyondTheFirstPageAreAddedOnceAndDrawn) {
    ASSERT_EQ(drawer->findTexture(L"Font1\u00c9"), nullptr);
    drawer->drawText(L"\u00c9", L"Font1", {100, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    TextureRecord* accented = drawer->findTexture(L"Font1\u00c9");
    ASSERT_NE(accented, nullptr);
    EXPECT_GT(accented->width, 0.0f);
    EXPECT_EQ(accented->texture, drawer->findTexture(L"Font1M")->texture) << "written into the first page";
    EXPECT_GT(screen().countLit(), 20);
    // This is a copy because accented points at the live record, where a change made by the second
    // draw would overwrite the old values. A glyph written again at another place would have
    // another texLeft.
    TextureRecord before = *accented;
    drawer->drawText(L"\u00c9\u00c9", L"Font1", {100, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    EXPECT_EQ(drawer->findTexture(L"Font1\u00c9")->texLeft, before.texLeft);
}

TEST_P(DrawerTextTest, UnloadingAFontRemovesItsFirstPage) {
    drawer->unloadFont(L"Font1");
    EXPECT_EQ(drawer->findTexture(L"Font1M"), nullptr);
    EXPECT_EQ(drawer->findTexture(L"Font1A"), nullptr);
    drawer->drawText(L"HELLO", L"Font1", {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    EXPECT_EQ(screen().countLit(), 0);
    // The font is already gone here; unloading it a second time must not disturb the load that
    // follows under the same name.
    drawer->unloadFont(L"Font1");
    drawer->loadFont(L"LeagueGothic", 32.0f, L"Font1");
    drawer->drawText(L"HELLO", L"Font1", {50, 100}, 1000.0f, TextAlignment::Left, 1.0f, white, 1.0f);
    EXPECT_GT(screen().countLit(), 0);
}

// The caller owns the layout and unloadFont is not given it, so a filled layout can outlive the
// page its glyphs are on. Drawing it must then leave no mark.
TEST_P(DrawerTextTest, AKeptLayoutOfAnUnloadedFontDrawsNothing) {
    TextLayout layout;
    drawer->drawCachedText(L"GONE", L"Font1", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f,
                           {1, 0, 0}, 1.0f);
    ASSERT_FALSE(layout.empty());
    drawer->unloadFont(L"Font1");
    if (shader()) {
        EXPECT_EQ(static_cast<GLESDrawer&>(*drawer).textGeometry().size(), 0u)
            << "geometry drawn from the freed page is dropped with it";
    }
    drawer->endFrame();
    drawer->beginFrame();
    // On a white background, so that glyph quads left without their page would show.
    drawer->fillRect({0, 0}, {640, 360}, white, 1.0f);
    drawer->drawCachedText(L"GONE", L"Font1", layout, {50, 100}, 1000.0f, TextAlignment::Left, 1.0f,
                           {1, 0, 0}, 1.0f);
    // The text is red and the tolerance 0, so a single pixel changed by it would lower the count
    // from 230,400.
    EXPECT_EQ(screen().count({255, 255, 255}, 0), 640 * 360);
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, DrawerDifferencesTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
// Deriving the fixture does not carry the base suite's tests over, and each suite needs an
// instantiation of its own to run.
INSTANTIATE_TEST_SUITE_P(BothDrawers, DrawerTextTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
