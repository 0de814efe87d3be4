// Display geometry without GL: letterboxing, aspect matching and sub-viewport mapping.
#include <gtest/gtest.h>

#include "render/DisplayGeometry.h"

using Viewport = DisplayGeometry::Viewport;

// One row of the two tables that drive initialise directly: the sizes and the flag go in, and
// virtualArea and viewport are the expected results. Rows are filled by position, so a field that
// is added or moved shifts the values after it in both tables. A viewport reads x, y, width,
// height in window pixels, with y counted from the bottom.
struct GeometryCase {
    int windowWidth, windowHeight, virtualWidth, virtualHeight;
    bool matchWindowAspect;
    TwoFloats virtualArea;
    Viewport viewport;
};

// Without matching, the scale is the smaller of the two window-to-virtual ratios. For 1024 x 768
// that is min(1024 / 1280, 768 / 720) = 0.8, so 720 units become 576 rows and the 192 left over
// split into two bars of 96. With matching, the width of 1280 stays and the height follows the
// window: 1280 * 768 / 1024 = 960.
TEST(DisplayGeometry, LetterboxesOrMatchesTheWindowShape) {
    // The expected viewports have their fractions cut off, with the offset taken from the uncut
    // size. At 1000 x 1000 the area is 562.5 rows high, giving 562, and the offset is (1000 -
    // 562.5) / 2 = 218.75, giving 218; working from 562 would give 219.
    const GeometryCase cases[] = {
        {1920, 1080, 1280, 720, false, {1280, 720}, {0, 0, 1920, 1080}},
        {1024, 768, 1280, 720, false, {1280, 720}, {0, 96, 1024, 576}},
        {1024, 768, 1280, 720, true, {1280, 960}, {0, 0, 1024, 768}},
        {1920, 1200, 1280, 720, true, {1280, 800}, {0, 0, 1920, 1200}},
        {2560, 1080, 1280, 720, false, {1280, 720}, {320, 0, 1920, 1080}},
        {1000, 1000, 1280, 720, false, {1280, 720}, {0, 218, 1000, 562}},
        {801, 451, 1280, 720, false, {1280, 720}, {0, 0, 801, 450}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight
                                        << (c.matchWindowAspect ? " matching" : " letterboxed"));
        DisplayGeometry geometry;
        geometry.initialise(c.windowWidth, c.windowHeight, c.virtualWidth, c.virtualHeight,
                            c.matchWindowAspect);
        EXPECT_EQ(geometry.window,
                  TwoFloats(static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight)));
        EXPECT_FLOAT_EQ(geometry.virtualArea.x, c.virtualArea.x);
        EXPECT_FLOAT_EQ(geometry.virtualArea.y, c.virtualArea.y);
        EXPECT_EQ(geometry.viewport, c.viewport);
    }
}

// The game's range of shapes, 4:3 to 21:9: a window within it is filled, one beyond it is
// letterboxed around the nearest shape in the range.
TEST(DisplayGeometry, AMatchedAreaKeepsItsShapeWithinTheRangeAndIsLetterboxedBeyondIt) {
    const float narrowest = 4.0f / 3.0f, widest = 21.0f / 9.0f;
    // 2560 x 1080 has a ratio of 2.370, above 21 / 9 = 2.333, so the area is 1280 * 9 / 21 =
    // 548.571 high and the viewport 1080 * 21 / 9 = 2520 wide, with 20 columns spare on either
    // side. The tall 720 x 1280 is held to 4:3 instead: 540 rows, starting at (1280 - 540) / 2 =
    // 370.
    const GeometryCase cases[] = {
        {1920, 1080, 1280, 720, true, {1280, 720}, {0, 0, 1920, 1080}},
        {1024, 768, 1280, 720, true, {1280, 960}, {0, 0, 1024, 768}},         // 4:3, the narrowest
        {2520, 1080, 1280, 720, true, {1280, 548.571f}, {0, 0, 2520, 1080}},  // 21:9, the widest
        {2560, 1080, 1280, 720, true, {1280, 548.571f}, {20, 0, 2520, 1080}},
        {2560, 720, 1280, 720, true, {1280, 548.571f}, {440, 0, 1680, 720}},
        {3840, 1080, 1280, 720, true, {1280, 548.571f}, {660, 0, 2520, 1080}},  // 32:9
        {720, 1280, 1280, 720, true, {1280, 960}, {0, 370, 720, 540}},
        {1280, 1024, 1280, 720, true, {1280, 960}, {0, 32, 1280, 960}},  // 5:4
        // Without matching, the range changes nothing.
        {2560, 720, 1280, 720, false, {1280, 720}, {640, 0, 1280, 720}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight
                                        << (c.matchWindowAspect ? " matching" : " letterboxed"));
        DisplayGeometry geometry;
        geometry.initialise(c.windowWidth, c.windowHeight, c.virtualWidth, c.virtualHeight,
                            c.matchWindowAspect, narrowest, widest);
        // The tolerance is needed because the table holds 548.571, a shortened form of 548.5714...
        EXPECT_NEAR(geometry.virtualArea.x, c.virtualArea.x, 0.01f);
        EXPECT_NEAR(geometry.virtualArea.y, c.virtualArea.y, 0.01f);
        EXPECT_EQ(geometry.viewport, c.viewport);
        // The pointer converts through the same letterbox.
        EXPECT_EQ(DisplayGeometry::letterboxed(geometry.window, geometry.virtualArea).viewport, c.viewport);
    }
}

// The first call has a window of zero size, the second a virtual area of zero size with matching
// on, so either could end up as a divisor. Both calls use the same object, so the second must also
// replace what the first left behind.
TEST(DisplayGeometry, DegenerateSizesGiveTheWholeWindowWithoutDividingByZero) {
    DisplayGeometry geometry;
    geometry.initialise(0, 0, 1280, 720, false);
    EXPECT_EQ(geometry.viewport, (Viewport{0, 0, 0, 0}));
    geometry.initialise(640, 480, 0, 0, true);
    EXPECT_EQ(geometry.viewport, (Viewport{0, 0, 640, 480}));
    EXPECT_EQ(geometry.virtualArea, TwoFloats(0, 0));
}

TEST(DisplayGeometry, SubViewportsMapThroughTheLetterboxedViewport) {
    DisplayGeometry geometry;
    // 1024 x 768 letterboxed: the game area is 1024 x 576 pixels at y = 96 from the bottom.
    geometry.initialise(1024, 768, 1280, 720, false);
    struct Case {
        TwoFloats pos, size;
        Viewport expected;
    };
    // Positions count down from the top of the game area, viewports up from the bottom of the
    // window. At a scale of 0.8, the last row's 100, 50 becomes 80, 40 and its 333 x 77 becomes
    // 266 x 61 after cutting, so y is 96 + 576 - 40 - 61 = 571.
    const Case cases[] = {
        {{0, 0}, {1280, 720}, {0, 96, 1024, 576}},
        {{640, 360}, {640, 360}, {512, 96, 512, 288}},
        {{0, 0}, {640, 360}, {0, 384, 512, 288}},
        {{100, 50}, {333, 77}, {80, 96 + 576 - 40 - 61, 266, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pos.x << ", " << c.pos.y << " size " << c.size.x << " x " << c.size.y);
        EXPECT_EQ(geometry.subViewport(c.pos, c.size), c.expected);
    }
}

TEST(DisplayGeometry, AResizeLetterboxesTheGameAreaItHasIntoTheNewWindow) {
    struct Case {
        int openedWidth, openedHeight;  // matched to the window's shape when opened
        int width, height;              // the window's new size
        TwoFloats virtualArea;
        Viewport viewport;
    };
    const Case cases[] = {
        {640, 360, 1000, 700, {1280, 720}, {0, 68, 1000, 562}},
        {1024, 768, 1920, 1080, {1280, 960}, {240, 0, 1440, 1080}},
        {640, 360, 1000, 400, {1280, 720}, {144, 0, 711, 400}},
        {800, 450, 1600, 900, {1280, 720}, {0, 0, 1600, 900}},
        // Back at the shape the game area took: no bars.
        {1000, 700, 1000, 700, {1280, 896}, {0, 0, 1000, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.openedWidth << " x " << c.openedHeight << " to " << c.width << " x " << c.height);
        DisplayGeometry geometry;
        geometry.initialise(c.openedWidth, c.openedHeight, 1280, 720, true);
        // Matching happens at initialise and is not repeated here. An area opened at 1024 x 768
        // stays 1280 x 960, so in 1920 x 1080 the scale is min(1.5, 1.125) = 1.125 and 1440
        // columns are used, with bars of 240.
        geometry.resize(c.width, c.height);
        EXPECT_EQ(geometry.window, TwoFloats(static_cast<float>(c.width), static_cast<float>(c.height)));
        EXPECT_FLOAT_EQ(geometry.virtualArea.x, c.virtualArea.x);
        EXPECT_FLOAT_EQ(geometry.virtualArea.y, c.virtualArea.y);
        EXPECT_EQ(geometry.viewport, c.viewport);
        // The helper the application converts the pointer with gives the same geometry.
        EXPECT_EQ(DisplayGeometry::letterboxed(geometry.window, geometry.virtualArea).viewport, c.viewport);
    }
}

TEST(DisplayGeometry, WindowPositionsMapThroughTheLetterboxToGameUnitsAndBack) {
    struct Case {
        TwoFloats window;
        TwoFloats pixel;  // from the window's top-left
        TwoFloats game;
    };
    const Case cases[] = {
        // 1000 x 700: the game area is 1000 x 562 pixels, 70 rows below the top.
        {{1000, 700}, {500, 351}, {640, 360}},
        {{1000, 700}, {0, 70}, {0, 0}},
        {{1000, 700}, {1000, 632}, {1280, 720}},
        {{1000, 700}, {250, 0}, {320, -70.0f / 562.0f * 720.0f}},  // on the bar above: outside
        // 1000 x 400: 711 x 400 pixels, 144 columns from the left.
        {{1000, 400}, {144, 0}, {0, 0}},
        {{1000, 400}, {855, 400}, {1280, 720}},
        // The window's own shape: pixels scale straight to game units.
        {{640, 360}, {320, 90}, {640, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.window.x << " x " << c.window.y << " at " << c.pixel.x << ", " << c.pixel.y);
        const DisplayGeometry geometry = DisplayGeometry::letterboxed(c.window, {1280, 720});
        // The conversion divides by the whole-pixel viewport, not the exact 562.5 rows: pixel row
        // 351 is 281 rows into the area, and 281 / 562 * 720 = 360. Positions on a bar are not
        // clamped, so row 0 gives about -89.7 and callers can tell it lies outside.
        const TwoFloats game = geometry.toGameUnits(c.pixel);
        EXPECT_NEAR(game.x, c.game.x, 1e-3f);
        EXPECT_NEAR(game.y, c.game.y, 1e-3f);
        // Starts from the table's game position, not the one just computed, so errors in the two
        // directions cannot cancel out.
        const TwoFloats back = geometry.toWindowPixels(c.game);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
    }
}
