// Drawing on both drawers, read back from the window: one table of drawing cases, each
// with the rectangle its lit pixels must fill and the colours of chosen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "render/DrawerUnderTest.h"
#include "render/GameArea.h"
#include "render/SideBySideAtlas.h"

using Rgb = GLTestContext::Rgb;
using Box = GLTestContext::Picture::Box;

static constexpr float pi = 3.14159265f;

// One colour probe. The cases leave the last field out to accept the default tolerance of 3
// levels, pass 1 for flat fills and go up to 8 for gradients.
struct PixelCheck {
    int x;
    int y;  // from the top
    Rgb colour;
    int tolerance = 3;
};

// One row of the table. An empty litBounds optional skips the bounds check, which is different
// from Box{}: that one demands a picture with nothing lit. An empty pixels list leaves the bounds
// as the sole check. The draw function gets a frame that is already begun and must not end it.
struct DrawingCase {
    const char* behaviour;
    std::function<void(Drawer&)> draw;
    std::optional<Box> litBounds;
    std::vector<PixelCheck> pixels;
};

// The textures are made once per test and then shared by the cases the test runs, so texture state
// that one case leaves behind is still there for the next.
class DrawerDrawingTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a drawer that was never made.
        if (HasFatalFailure()) return;
        drawer->createTexture(solidImage(32, 16, {255, 255, 255, 255}), 32, 16, L"White32x16");
        // The four colours make a mirrored, flipped or turned picture visible, which a plain white
        // texture could not show.
        drawer->createTexture(quadrantImage(40, 20), 40, 20, L"Quadrants40x20");
        drawer->createTexture(makeImage(256, 256,
                                        [](int x, int) -> Rgba {
                                            return x < 128 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                                        }),
                              256, 256, L"Halves256");
        // The same picture again, used by one case only, so that no earlier case has tiled it.
        drawer->createTexture(makeImage(256, 256,
                                        [](int x, int) -> Rgba {
                                            return x < 128 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                                        }),
                              256, 256, L"FreshHalves256");
        // Two 32 x 32 regions: "Quadrants" (red, green / blue, white) and "Plain" (opaque grey).
        SideBySideAtlas atlas(L"Quadrants", L"Plain", L"Test");
        drawer->createAtlasTextures(makeImage(64, 32,
                                              [](int x, int y) -> Rgba {
                                                  // Grey fills the right region so that sampling
                                                  // outside "Quadrants" shows up: it is a colour that
                                                  // no case using the atlas expects.
                                                  if (x >= 32) return {128, 128, 128, 255};
                                                  bool right = x >= 16, bottom = y >= 16;
                                                  if (!right && !bottom) return {255, 0, 0, 255};
                                                  if (right && !bottom) return {0, 255, 0, 255};
                                                  if (!right) return {0, 0, 255, 255};
                                                  return {255, 255, 255, 255};
                                              }),
                                    64, 32, atlas);
    }
};

// Inside DrawerDrawingTest bodies the name white means the member inherited from DrawerTest, which
// hides this one. The table function and DrawerDisplayTest use the constant here; the values are
// equal.
static const ThreeFloats white(1, 1, 1), red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
static const Rgb black{0, 0, 0};

// Builds a new table on each call, so a caller may keep and extend its copy. The order matters a
// little, because the cases of a test run one after another on the same drawer.
static std::vector<DrawingCase> drawingCases() {
    return {
        {"fillRect fills exactly its rectangle in its colour",
         [](Drawer& d) {
             // The box covers columns 100 to 139 and rows 50 to 69. The black probes at x 99, x
             // 140 and y 70 therefore sit just outside three of its edges.
             d.fillRect({100, 50}, {40, 20}, red, 1.0f);
         },
         Box{100, 50, 40, 20},
         {{110, 60, {255, 0, 0}}, {99, 60, black}, {140, 60, black}, {110, 70, black}}},
        {"an opaque fillRect over the whole game area, first in the frame, fills the window",
         [](Drawer& d) {
             // The colour becomes 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.6 x 255 = 153. The red
             // rectangle after it proves that a full-window fill does not swallow or cover later
             // drawing.
             d.fillRect({0, 0}, {640, 360}, {0.2f, 0.4f, 0.6f}, 1.0f);
             d.fillRect({10, 10}, {20, 20}, red, 1.0f);
         },
         Box{0, 0, 640, 360},
         {{5, 5, {51, 102, 153}, 1}, {635, 355, {51, 102, 153}, 1}, {20, 20, {255, 0, 0}}}},
        // Only a rectangle over the whole window may become a clear of the window.
        {"an opaque fillRect over the left half, first in the frame, leaves the right half black",
         [](Drawer& d) {
             d.fillRect({0, 0}, {320, 360}, {0.2f, 0.4f, 0.6f}, 1.0f);
         },
         Box{0, 0, 320, 360},
         {{5, 5, {51, 102, 153}, 1}, {480, 180, black}}},
        {"an opaque fillRect over the top half, first in the frame, leaves the bottom half black",
         [](Drawer& d) {
             d.fillRect({0, 0}, {640, 180}, {0.2f, 0.4f, 0.6f}, 1.0f);
         },
         Box{0, 0, 640, 180},
         {{5, 5, {51, 102, 153}, 1}, {320, 270, black}}},
        {"fillRect blends its opacity over what is already drawn",
         [](Drawer& d) {
             d.fillRect({0, 0}, {100, 100}, blue, 1.0f);
             // Half of red over half of blue gives 127.5 in both channels. That may round either
             // way, hence 128 and 127 with a tolerance.
             d.fillRect({0, 0}, {100, 100}, red, 0.5f);
         },
         Box{0, 0, 100, 100},
         {{50, 50, {128, 0, 127}, 3}}},
        {"fillRectGradient runs from the top colour to the bottom colour",
         [](Drawer& d) {
             // Colours are taken at pixel centres, so even the end rows are slightly mixed: row
             // 100 lies 0.5 / 100 of the way down and has a red of about 254. The tolerances leave
             // room for that.
             d.fillRectGradient({200, 100}, {50, 100}, red, blue, 1.0f, 1.0f);
         },
         Box{200, 100, 50, 100},
         {{225, 100, {255, 0, 0}, 6}, {225, 199, {0, 0, 255}, 6}, {225, 150, {128, 0, 128}, 8}}},
        {"fillRectGradient interpolates the opacity too",
         [](Drawer& d) {
             // The bottom rows fade to less than one level above black, so where the lit box ends
             // would depend on rounding. That is why no bounds are given.
             d.fillRectGradient({0, 0}, {20, 200}, white, white, 1.0f, 0.0f);
         },
         std::nullopt,
         {{10, 0, {255, 255, 255}, 6}, {10, 100, {128, 128, 128}, 8}, {10, 199, {0, 0, 0}, 6}}},
        {"drawSprite places the scaled record at pos and tints it",
         [](Drawer& d) {
             // The size is 32 x 2 = 64 by 16 x 3 = 48, and the second probe, (263, 147), is the
             // last pixel of that box.
             d.drawSprite(L"White32x16", {200, 100}, {2, 3}, green, 1.0f);
         },
         Box{200, 100, 64, 48},
         {{230, 120, {0, 255, 0}}, {263, 147, {0, 255, 0}}}},
        {"drawSprite shows the picture upright and unmirrored",
         [](Drawer& d) {
             // At scale 1 each quadrant is 20 x 10 pixels, and the four probes hit one quadrant
             // each.
             d.drawSprite(L"Quadrants40x20", {10, 10}, {1, 1}, white, 1.0f);
         },
         Box{10, 10, 40, 20},
         {{15, 12, {255, 0, 0}}, {45, 12, {0, 255, 0}}, {15, 27, {0, 0, 255}}, {45, 27, {255, 255, 255}}}},
        {"drawSprite multiplies the picture by its opacity",
         [](Drawer& d) {
             // White at a quarter opacity over black gives 255 x 0.25 = 63.75, which is read back
             // as about 64.
             d.drawSprite(L"White32x16", {0, 0}, {1, 1}, white, 0.25f);
         },
         Box{0, 0, 32, 16},
         {{16, 8, {64, 64, 64}, 3}}},
        {"drawSpriteRotated turns clockwise about a pivot at the top-left corner",
         [](Drawer& d) {
             // With y pointing down, a clockwise quarter turn sends the offset (x, y) to (-y, x).
             // The 40 pixel width then runs down from y 200 and the 20 pixel height runs left from
             // x 300. The red quadrant's offset (5, 5) lands at (295, 205).
             d.drawSpriteRotated(L"Quadrants40x20", {300, 200}, pi / 2, {0, 0}, {1, 1}, white, 1.0f);
         },
         Box{280, 200, 20, 40},
         {{295, 205, {255, 0, 0}},
          {285, 205, {0, 0, 255}},
          {295, 235, {0, 255, 0}},
          {285, 235, {255, 255, 255}}}},
        {"drawSpriteRotated turns about pos + pivot x scale",
         [](Drawer& d) {
             // The pivot is given in unscaled picture pixels: (20, 10) x 2 = (40, 20), so the
             // centre is (340, 120), the middle of the 80 x 40 sprite. A half turn about it keeps
             // the box and swaps opposite corners, which puts red at the bottom right.
             d.drawSpriteRotated(L"Quadrants40x20", {300, 100}, pi, {20, 10}, {2, 2}, white, 1.0f);
         },
         Box{300, 100, 80, 40},
         {{370, 135, {255, 0, 0}},
          {310, 135, {0, 255, 0}},
          {370, 105, {0, 0, 255}},
          {310, 105, {255, 255, 255}}}},
        {"drawSpritePart draws the requested window of an atlas region",
         [](Drawer& d) {
             // The fractions count within the region, not the whole atlas image. Half of 32 is 16,
             // so the white quadrant is drawn at 16 x 2 = 32 pixels. Taken over the 64 pixel wide
             // image, 0.5 would start in the grey region instead.
             d.drawSpritePart(L"Quadrants", {400, 50}, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 2}, white, 1.0f);
         },
         Box{400, 50, 32, 32},
         {{410, 60, {255, 255, 255}}, {425, 75, {255, 255, 255}}}},
        {"drawSpritePart with a tall fraction shows the two quadrants of one column",
         [](Drawer& d) {
             d.drawSpritePart(L"Quadrants", {400, 50}, {0.0f, 0.0f}, {0.5f, 1.0f}, {1, 1}, white, 1.0f);
         },
         Box{400, 50, 16, 32},
         {{405, 55, {255, 0, 0}}, {405, 76, {0, 0, 255}}}},
        {"drawTiled repeats a 256 x 256 image twice across 512 x 256",
         [](Drawer& d) {
             // Each repeat is 512 / 2 = 256 pixels wide, so x 320 is 64 pixels into the second one
             // and must be red. If the texture were clamped at its edge, that pixel would be blue.
             d.drawTiled(L"Halves256", {0, 0}, {512, 256}, {0, 0}, {2, 1}, white, 1.0f);
         },
         Box{0, 0, 512, 256},
         {{64, 128, {255, 0, 0}}, {192, 128, {0, 0, 255}}, {320, 128, {255, 0, 0}}, {448, 128, {0, 0, 255}}}},
        {"drawTiled repeats even right after the same texture was drawn as a sprite",
         [](Drawer& d) {
             // The small sprite lies outside the tiled 512 x 256 area and is there to bind the
             // texture without repeating. The two separate lit areas are the reason for leaving
             // the bounds out. By the time the per-draw pass reaches this case, the batched pass
             // has already tiled the texture.
             d.drawSprite(L"FreshHalves256", {600, 320}, {0.1f, 0.1f}, white, 1.0f);
             d.drawTiled(L"FreshHalves256", {0, 0}, {512, 256}, {0, 0}, {2, 1}, white, 1.0f);
         },
         std::nullopt,
         {{320, 128, {255, 0, 0}}, {448, 128, {0, 0, 255}}}},
        {"drawTiled scrolls with the texture origin",
         [](Drawer& d) {
             // The origin is a fraction of the texture. Pixel 64 samples 0.5 + 64 / 256 = 0.75, in
             // the blue half; pixel 192 samples 1.25, which wraps to 0.25 and is red.
             d.drawTiled(L"Halves256", {0, 0}, {256, 256}, {0.5f, 0}, {1, 1}, white, 1.0f);
         },
         Box{0, 0, 256, 256},
         {{64, 128, {0, 0, 255}}, {192, 128, {255, 0, 0}}}},
        {"drawLine draws an 8-unit band along a vertical segment with the default line image",
         [](Drawer& d) {
             // The unregistered name is deliberate, to reach the fallback image. The band is
             // centred on x 100 and fades towards its sides: column 99 is full, 98 reads 192 and
             // 97 reads 33. The outermost column on each side does not count as lit, so the box is
             // 6 wide rather than 8.
             d.drawLine(L"no such texture", {100, 100}, {100, 200}, white, 1.0f);
         },
         Box{97, 100, 6, 100},
         {{99, 150, {255, 255, 255}},
          {100, 150, {255, 255, 255}},
          {98, 150, {192, 192, 192}, 4},
          {97, 150, {33, 33, 33}, 4},
          {94, 150, black},
          {105, 150, black}}},
        {"drawLine follows a horizontal segment",
         [](Drawer& d) {
             // The same profile turned on its side: rows 47 to 52 around y 50, just as the
             // vertical line lights columns 97 to 102 around x 100.
             d.drawLine(L"-default-line-", {300, 50}, {400, 50}, green, 1.0f);
         },
         Box{300, 47, 100, 6},
         {{350, 49, {0, 255, 0}}, {350, 50, {0, 255, 0}}}},
        {"translate moves later drawing, and translations add up",
         [](Drawer& d) {
             d.translate({50, 20});
             d.translate({10, 0});
             d.fillRect({0, 0}, {10, 10}, red, 1.0f);
         },
         Box{60, 20, 10, 10},
         {}},
        {"translate also moves sprites",
         [](Drawer& d) {
             d.translate({100, 100});
             d.drawSprite(L"White32x16", {10, 10}, {1, 1}, white, 1.0f);
         },
         Box{110, 110, 32, 16},
         {}},
        {"beginFrame resets the model transform",
         [](Drawer& d) {
             d.translate({100, 100});
             // Starts a second frame inside the case. If the translation survived it, the box
             // would begin at (100, 100).
             d.beginFrame();
             d.fillRect({0, 0}, {10, 10}, red, 1.0f);
         },
         Box{0, 0, 10, 10},
         {}},
        {"rotateAbout turns later drawing clockwise about its centre",
         [](Drawer& d) {
             // The centre is also the rectangle's top-left corner, so the 40 unit width ends up
             // running down from it and the 10 unit height runs left, to x 90.
             d.rotateAbout(pi / 2, {100, 100});
             d.fillRect({100, 100}, {40, 10}, red, 1.0f);
         },
         Box{90, 100, 10, 40},
         {}},
        {"setSubViewport draws relative to the sub-rectangle and clips to it",
         [](Drawer& d) {
             // Position and size match one to one here, so the green square begins at (320 + 10,
             // 180 + 10) = (330, 190). The oversized red one shows the clipping.
             d.setSubViewport({320, 180}, {320, 180});
             d.fillRect({0, 0}, {1000, 1000}, red, 1.0f);
             d.fillRect({10, 10}, {5, 5}, green, 1.0f);
         },
         Box{320, 180, 320, 180},
         {{332, 192, {0, 255, 0}}, {319, 190, black}, {400, 179, black}}},
        {"showAreaIn scales an area of its own into the sub-rectangle and clips to it",
         [](Drawer& d) {
             // The 640 x 360 area is shown at half size. The green square at (320, 180) therefore
             // starts at (320 + 160, 180 + 90) = (480, 270) and is 10 pixels wide, so (485, 275)
             // is green and (495, 285) is red again.
             d.showAreaIn({320, 180}, {320, 180}, {640, 360});
             d.fillRect({0, 0}, {1000, 1000}, red, 1.0f);
             d.fillRect({320, 180}, {20, 20}, green, 1.0f);
         },
         Box{320, 180, 320, 180},
         {{485, 275, {0, 255, 0}}, {495, 285, {255, 0, 0}}, {319, 190, black}, {400, 179, black}}},
        {"resetViewport brings back the whole game area",
         [](Drawer& d) {
             // If the sub-viewport stayed in force, the blue square would appear at (320, 180).
             d.setSubViewport({320, 180}, {100, 100});
             d.resetViewport();
             d.fillRect({0, 0}, {10, 10}, blue, 1.0f);
         },
         Box{0, 0, 10, 10},
         {{5, 5, {0, 0, 255}}}},
        {"a sprite with an unregistered name draws nothing",
         [](Drawer& d) {
             d.drawSprite(L"Not a texture", {0, 0}, {1, 1}, white, 1.0f);
         },
         Box{},
         {}},
        {"setBlendMode 1 adds colours",
         [](Drawer& d) {
             // The left square adds blue to red and becomes magenta. The right square repeats the
             // two fills after the mode is set back, and there opaque blue replaces red. Ending in
             // Normal also keeps the additive mode from reaching whatever is drawn next.
             d.fillRect({0, 0}, {20, 20}, red, 1.0f);
             d.setBlendMode(Blending::Additive);
             d.fillRect({0, 0}, {20, 20}, blue, 1.0f);
             d.setBlendMode(Blending::Normal);
             d.fillRect({20, 0}, {20, 20}, red, 1.0f);
             d.fillRect({20, 0}, {20, 20}, blue, 1.0f);
         },
         Box{0, 0, 40, 20},
         {{10, 10, {255, 0, 255}}, {30, 10, {0, 0, 255}}}},
    };
}

// Runs the table twice on one drawer, first batched and then per draw. The trace names the case
// and the path, since a failing line number alone would not tell them apart.
TEST_P(DrawerDrawingTest, EachDrawingCaseLightsExactlyItsPixelsOnBothPaths) {
    for (bool batched : {true, false}) {
        setBatching(*drawer, batched);
        for (const DrawingCase& drawingCase : drawingCases()) {
            SCOPED_TRACE(testing::Message()
                         << drawingCase.behaviour << (batched ? " (batched)" : " (per draw)"));
            // Each case needs a black start: leftovers of the previous picture would widen the lit
            // box and spoil the black probes.
            drawer->beginFrame();
            drawingCase.draw(*drawer);
            // Reads while the frame is still open. Nothing here ends the batch beforehand, so the
            // batched pass also depends on the readback including quads that are still waiting.
            GLTestContext::Picture picture = screen();
            if (drawingCase.litBounds) {
                EXPECT_EQ(picture.litBounds(), *drawingCase.litBounds);
            }
            for (const PixelCheck& check : drawingCase.pixels) {
                Rgb seen = picture.at(check.x, check.y);
                EXPECT_TRUE(picture.near(check.x, check.y, check.colour, check.tolerance))
                    << "pixel (" << check.x << ", " << check.y << ") is " << seen.r << ", " << seen.g << ", "
                    << seen.b << " instead of " << check.colour.r << ", " << check.colour.g << ", "
                    << check.colour.b;
            }
            // Some cases leave a sub-viewport set. Undoing it here stops it from clipping or
            // moving the next case.
            drawer->resetViewport();
            drawer->endFrame();
        }
    }
}

// The per-draw path tiles on its own: the repeat mode is set on a texture the batch has never
// tiled, also when a sprite had just bound it, and the picture stays upright and unmirrored
// in every tile.
TEST_P(DrawerDrawingTest, ThePerDrawPathTilesATextureNoBatchHasTiledUpright) {
    // Uses a texture of its own and turns batching off before the first draw, because in the table
    // test the batched pass comes first and has already tiled the shared textures.
    drawer->createTexture(quadrantImage(64, 64), 64, 64, L"PerDrawQuadrants");
    setBatching(*drawer, false);
    drawer->beginFrame();
    // A 16 x 16 sprite outside the tiled square, so it binds the texture without covering any
    // probed pixel.
    drawer->drawSprite(L"PerDrawQuadrants", {600, 320}, {0.25f, 0.25f}, white, 1.0f);
    drawer->drawTiled(L"PerDrawQuadrants", {0, 0}, {256, 256}, {0, 0}, {2, 2}, white, 1.0f);
    const GLTestContext::Picture picture = screen();
    // Each 128 x 128 tile: red, green over blue, white.
    const Rgb quadrants[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (int tileY = 0; tileY < 2; ++tileY)
        for (int tileX = 0; tileX < 2; ++tileX)
            for (int bottom = 0; bottom < 2; ++bottom)
                for (int right = 0; right < 2; ++right) {
                    // The centre of one 64 x 64 quadrant. For the lower right quadrant of the last
                    // tile, x is 128 + 64 + 32 = 224.
                    const int x = 128 * tileX + 64 * right + 32, y = 128 * tileY + 64 * bottom + 32;
                    const Rgb expected = quadrants[bottom][right];
                    const Rgb seen = picture.at(x, y);
                    EXPECT_TRUE(picture.near(x, y, expected, 3))
                        << "pixel (" << x << ", " << y << ") is " << seen.r << ", " << seen.g << ", "
                        << seen.b;
                }
    drawer->endFrame();
}

// The batch transforms on the CPU and draws two triangles per quad in one call, the per-draw
// path transforms on the GPU quad by quad; the pictures may differ only where the last bit
// of a position rounds the other way.
TEST_P(DrawerDrawingTest, BatchedPicturesMatchThePerDrawPathWithinOneLevel) {
    // Every case once more drawn right after the one before it in the same frame, so that
    // quads of different cases meet in one batch as a game's do.
    std::vector<DrawingCase> cases = drawingCases();
    // The combined picture has no expected box or pixels, because transforms of one case may carry
    // over into the next. It serves purely to compare the two paths with each other.
    cases.push_back({"all cases in one frame",
                     [](Drawer& d) {
                         for (const DrawingCase& c : drawingCases()) {
                             c.draw(d);
                             d.resetViewport();
                         }
                     },
                     std::nullopt,
                     {}});
    for (const DrawingCase& drawingCase : cases) {
        SCOPED_TRACE(drawingCase.behaviour);
        // Index 0 holds the batched picture and index 1 the per-draw one.
        GLTestContext::Picture pictures[2];
        for (bool batched : {true, false}) {
            setBatching(*drawer, batched);
            drawer->beginFrame();
            drawingCase.draw(*drawer);
            pictures[batched ? 0 : 1] = screen();
            drawer->resetViewport();
            drawer->endFrame();
        }
        EXPECT_LE(pictures[0].largestDifference(pictures[1]), 1);
        // Two black pictures would also match, so a case that expects a lit box must light
        // something. The unregistered sprite, whose box is empty, and the cases without bounds are
        // exempt.
        if (drawingCase.litBounds && drawingCase.litBounds->width > 0) {
            EXPECT_GT(pictures[0].countLit(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, DrawerDrawingTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);

// The game area in windows of other shapes: letterboxed, or matched to the window's aspect.
struct DisplayCase {
    int windowWidth;
    int windowHeight;
    bool matchWindowAspect;
    TwoFloats virtualSize;
    Box gameArea;  // where a rectangle over the whole game area lands
};

// Does not build on DrawerTest, whose window has a fixed size: these tests open windows of their
// own shapes.
class DrawerDisplayTest : public testing::TestWithParam<DrawerKind> {};

TEST_P(DrawerDisplayTest, GameAreaIsLetterboxedOrMatchedToTheWindow) {
    // Letterboxing takes the smaller scale. At 1024 x 768 it is 1024 / 1280 = 0.8, so the area is
    // 720 x 0.8 = 576 high with (768 - 576) / 2 = 96 rows above. Matching extends the game area
    // instead, to 768 / 0.8 = 960 units. At 800 x 300 the scale is 300 / 720, the width 533.3 and
    // the left bar 133.3, both cut to whole pixels.
    const DisplayCase cases[] = {
        {1024, 768, false, {1280, 720}, {0, 96, 1024, 576}},
        {1024, 768, true, {1280, 960}, {0, 0, 1024, 768}},
        {1920, 1080, false, {1280, 720}, {0, 0, 1920, 1080}},
        {1920, 1080, true, {1280, 720}, {0, 0, 1920, 1080}},
        {800, 300, false, {1280, 720}, {133, 0, 533, 300}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight
                                        << (c.matchWindowAspect ? " matching" : " letterboxed"));
        // Declared before the drawer, so at the end of each round the drawer is released first,
        // while its GL context still exists.
        GLTestContext context(c.windowWidth, c.windowHeight);
        ASSERT_TRUE(context.ok()) << context.error();
        std::shared_ptr<Drawer> drawer = makeDrawer(GetParam());
        const GameArea area{1280, 720, c.matchWindowAspect};
        drawer->initialise(c.windowWidth, c.windowHeight, area);
        EXPECT_EQ(drawer->virtualSize(), c.virtualSize);
        EXPECT_EQ(drawer->windowSize(),
                  TwoFloats(static_cast<float>(c.windowWidth), static_cast<float>(c.windowHeight)));
        drawer->beginFrame();
        // Fills the game area, not the window. Any bars stay black, and the lit box is then the
        // place where the game area landed.
        drawer->fillRect({0, 0}, drawer->virtualSize(), white, 1.0f);
        std::vector<unsigned char> rgb;
        drawer->readScreenPixels(rgb);
        // Three bytes per pixel. This stops the test before a buffer of the wrong size is treated
        // as a picture of the window.
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(c.windowWidth) * c.windowHeight * 3);
        EXPECT_EQ(context.wrap(rgb).litBounds(), c.gameArea);
        drawer->endFrame();
    }
}

// The game area is fitted to the window once, at initialise: 640 / 1280 = 0.5 and 400 / 0.5 = 800
// units high. Later sizes must letterbox that 1280 x 800 area rather than fit it again.
TEST_P(DrawerDisplayTest, AResizedWindowLetterboxesTheUnchangedGameAreaAndKeepsTheTextures) {
    // Opened at 640 x 400 with the game area matched to it: 1280 x 800 game units.
    GLTestContext context(640, 400);
    ASSERT_TRUE(context.ok()) << context.error();
    std::shared_ptr<Drawer> drawer = makeDrawer(GetParam());
    const GameArea area{1280, 720, true};
    drawer->initialise(640, 400, area);
    drawer->createTexture(solidImage(4, 4, {255, 255, 255, 255}), 4, 4, L"white");
    ASSERT_EQ(drawer->virtualSize(), TwoFloats(1280, 800));
    // The sizes are applied in turn to one drawer, so each starts from the previous one. For 1000
    // x 700 the scale is 1000 / 1280 = 0.78125, the height 800 x 0.78125 = 625, and 75 rows remain
    // for the bars. For 1000 x 400 the scale is 0.5, the width 640 and each side bar 180.
    const struct {
        int width, height;
        Box gameArea;
    } cases[] = {
        {1000, 700, {0, 38, 1000, 625}},  // relatively taller: 38 rows above, 37 below
        {1000, 400, {180, 0, 640, 400}},  // relatively wider: bars left and right
        {320, 200, {0, 0, 320, 200}},     // the shape it had: no bars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        context.resize(c.width, c.height);
        // The drawer is told the new size explicitly, after the window itself has changed.
        drawer->resizeWindow(c.width, c.height);
        EXPECT_EQ(drawer->virtualSize(), TwoFloats(1280, 800));  // the game plays on as it was
        EXPECT_EQ(drawer->windowSize(), TwoFloats(static_cast<float>(c.width), static_cast<float>(c.height)));
        drawer->beginFrame();
        // The texture made before the resize still draws, over the whole game area.
        drawer->drawSprite(L"white", {0, 0}, {320, 200}, white, 1.0f);
        std::vector<unsigned char> rgb;
        drawer->readScreenPixels(rgb);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(c.width) * c.height * 3);
        EXPECT_EQ(context.wrap(rgb).litBounds(), c.gameArea);
        drawer->endFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, DrawerDisplayTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
