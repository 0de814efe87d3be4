// Display geometry without GL: letterboxing, aspect matching and sub-viewport mapping.
#include <gtest/gtest.h>

#include "render/DisplayGeometry.h"

using Viewport = DisplayGeometry::Viewport;

struct GeometryCase {
    int windowWidth, windowHeight, virtualWidth, virtualHeight;
    bool matchWindowAspect;
    TwoFloats virtualArea;
    Viewport viewport;
};

TEST(DisplayGeometry, LetterboxesOrMatchesTheWindowShape) {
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
