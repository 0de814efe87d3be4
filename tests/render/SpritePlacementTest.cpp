// Tests that the shader drawer's sprites, whose placement it composes in one step with the
// current modelview, land exactly where the fixed-function drawer's matrix stack puts them:
// turned, scaled and pivoted sprites under translations and turns of the whole scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "render/DrawerUnderTest.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/GameArea.h"
#include "support/GLTestContext.h"

namespace {

constexpr int width = 640;
constexpr int height = 360;
constexpr float pi = 3.14159265f;

// Draws the scene on a fresh context with a drawer of the kind and returns the picture.
GLTestContext::Picture drawnBy(DrawerKind kind, const std::function<void(Drawer&)>& scene) {
    // Each call gets its own context, so no texture or state carries over from one drawer to the
    // other. It is declared before the drawer and so destroyed after it.
    GLTestContext context(width, height);
    EXPECT_TRUE(context.ok()) << context.error();
    // EXPECT_TRUE only records the failure, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so the early return stops the drawing.
    if (!context.ok()) return {};
    std::shared_ptr<Drawer> drawer = makeDrawer(kind);
    const GameArea area{width, height, false};
    drawer->initialise(width, height, area);
    drawer->createTexture(quadrantImage(40, 20), 40, 20, L"Quadrants40x20");
    drawer->beginFrame();
    scene(*drawer);
    std::vector<unsigned char> rgb;
    drawer->readScreenPixels(rgb);
    drawer->endFrame();
    return context.wrap(rgb);
}

// A scene runs twice, once per drawer, so draw must issue the same calls each time.
struct SceneCase {
    const char* what;
    std::function<void(Drawer&)> draw;
};

TEST(SpritePlacementTest, ShaderDrawerSpritesLandWhereTheMatrixStackOfTheFixedFunctionDrawerPutsThem) {
    // The scenes capture both colours by reference, so these must outlive the cases.
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    const ThreeFloats tint(1.0f, 0.5f, 0.25f);
    const SceneCase cases[] = {
        {"plain sprites, scaled unevenly",
         [&](Drawer& d) {
             d.drawSprite(L"Quadrants40x20", {20, 30}, {1, 1}, white, 1.0f);
             d.drawSprite(L"Quadrants40x20", {100, 40}, {2.5f, 0.75f}, tint, 1.0f);
             d.drawSprite(L"Quadrants40x20", {300, 200}, {-1, 2}, white, 1.0f);
         }},
        {"turned sprites with pivots and scales",
         [&](Drawer& d) {
             for (int i = 0; i < 12; ++i) {
                 // Angles run from -1 to 3.07 radians, so sprites turn both ways.
                 const float a = 0.37f * static_cast<float>(i) - 1.0f;
                 // Six columns by two rows, with pivots inside the 40 x 20 image. For i = 7 the
                 // position is (88, 180), the pivot (21, 9) and the scale (1.25, 0.75).
                 d.drawSpriteRotated(
                     L"Quadrants40x20",
                     {40.0f + 48.0f * static_cast<float>(i % 6), 60.0f + 120.0f * static_cast<float>(i / 6)},
                     a, {static_cast<float>(i * 3 % 40), static_cast<float>(i * 7 % 20)},
                     {1.0f + 0.25f * static_cast<float>(i % 3), 1.5f - 0.25f * static_cast<float>(i % 4)},
                     i % 2 ? tint : white, 1.0f);
             }
         }},
        {"turned sprites under a translation and a turn of the scene",
         [&](Drawer& d) {
             d.translate({35, -12});
             d.rotateAbout(0.4f, {320, 180});
             for (int i = 0; i < 8; ++i) {
                 // The pivot is the middle of the image, and the last angle, 7 pi / 3, goes past a
                 // full turn.
                 d.drawSpriteRotated(L"Quadrants40x20", {150.0f + 45.0f * static_cast<float>(i), 150.0f},
                                     pi / 3 * static_cast<float>(i), {20, 10}, {1.5f, 1.5f}, white, 1.0f);
             }
             d.drawSprite(L"Quadrants40x20", {200, 260}, {2, 2}, tint, 1.0f);
         }},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GLTestContext::Picture shader = drawnBy(DrawerKind::Shader, c.draw);
        const GLTestContext::Picture fixed = drawnBy(DrawerKind::FixedFunction, c.draw);
        // Equal sizes come first, since the loops below read both pictures at the same
        // coordinates.
        ASSERT_EQ(shader.rgb.size(), fixed.rgb.size());
        // Two blank pictures would agree perfectly, so the scene must have drawn something. It
        // also keeps the limit below at 40 or more.
        ASSERT_GT(fixed.countLit(), 2000) << "the scene should cover the window in part";
        // Rasterisation of the two paths may differ by a pixel along edges, never more.
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const GLTestContext::Rgb a = shader.at(x, y);
                const GLTestContext::Rgb b = fixed.at(x, y);
                // A pixel counts once however many channels differ, and a difference of exactly 24
                // still passes.
                if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24)
                    ++differing;
            }
        }
        // The limit is two percent of the lit pixels, rounded down: with 2001 lit, 39 may differ
        // but 40 fail.
        EXPECT_LT(differing, fixed.countLit() / 50) << "pixels that differ between the drawers";
    }
}

}  // namespace
