// Tests of the sprite placement the shader drawer uploads: MatrixStack::placed must give the
// matrix of the plain chain push, translate, translate, rotate, translate, scale (which it
// replaces), under any current matrix; exactly so for unturned sprites without a pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "render/MatrixStack.h"

namespace {

// The chain the drawer used to run per sprite.
MatrixStack::Matrix chained(MatrixStack stack, float x, float y, float angle, float px, float py, float sx,
                            float sy) {
    const float cx = px * sx, cy = py * sy;
    stack.push();
    stack.translate(x, y, 0.0f);
    stack.translate(cx, cy, 0.0f);
    stack.rotate(-angle);
    stack.translate(-cx, -cy, 0.0f);
    stack.scale(sx, sy, 1.0f);
    return stack.current();
}

// A current matrix as a drawing pass builds it: shake, turn about a point, viewport scaling.
MatrixStack sceneMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    MatrixStack stack;
    if (rng() % 4 == 0) return stack;  // the identity, as at the start of a frame
    stack.translate(any(rng) * 300.0f, any(rng) * 300.0f, 0.0f);
    if (rng() % 2) {
        const float a = any(rng) * 3.0f, cx = any(rng) * 640.0f, cy = any(rng) * 360.0f;
        stack.translate(cx, cy, 0.0f);
        stack.rotate(-a);
        stack.translate(-cx, -cy, 0.0f);
    }
    if (rng() % 2) stack.scale(0.5f + any(rng) * 0.25f, 1.5f + any(rng) * 0.5f, 1.0f);
    return stack;
}

TEST(SpriteMatrixTest, APlacedSpriteGetsTheMatrixOfThePlainChainUnderAnyCurrentMatrix) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        const MatrixStack stack = sceneMatrix(rng);
        const float x = any(rng) * 1400.0f, y = any(rng) * 800.0f;
        const float angle = any(rng) * 20.0f;  // several turns either way
        const float px = any(rng) * 64.0f, py = any(rng) * 64.0f;
        const float sx = any(rng) * 3.0f, sy = any(rng) * 3.0f;  // mirrored ones too
        const MatrixStack::Matrix expected = chained(stack, x, y, angle, px, py, sx, sy);
        const MatrixStack::Matrix got = stack.placed(x, y, angle, px, py, sx, sy);
        SCOPED_TRACE("case " + std::to_string(i));
        for (int k = 0; k < 16; ++k) {
            // Products and sums in another order: agreement to a few units in the last place of
            // the largest term (positions of about a thousand pixels).
            EXPECT_NEAR(got[k], expected[k], 2e-3f + 1e-5f * std::fabs(expected[k])) << "element " << k;
        }
    }
}

TEST(SpriteMatrixTest, AnUnturnedSpriteWithoutPivotGetsExactlyTheTranslateAndScaleMatrix) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        MatrixStack stack = sceneMatrix(rng);
        const float x = any(rng) * 1400.0f, y = any(rng) * 800.0f, sx = any(rng) * 3.0f, sy = any(rng) * 3.0f;
        const MatrixStack::Matrix got = stack.placed(x, y, 0.0f, 0.0f, 0.0f, sx, sy);
        stack.translate(x, y, 0.0f);
        stack.scale(sx, sy, 1.0f);
        SCOPED_TRACE("case " + std::to_string(i));
        for (int k = 0; k < 16; ++k) EXPECT_EQ(got[k], stack.current()[k]) << "element " << k;
    }
}

TEST(SpriteMatrixTest, PlacingASpriteLeavesTheStackAsItWas) {
    MatrixStack stack;
    stack.translate(10.0f, 20.0f, 0.0f);
    stack.push();
    const MatrixStack::Matrix before = stack.current();
    const MatrixStack::Matrix placed = stack.placed(5.0f, 6.0f, 1.0f, 8.0f, 8.0f, 2.0f, 2.0f);
    EXPECT_EQ(stack.current(), before);
    EXPECT_EQ(stack.savedCount(), 1u);
    EXPECT_NE(placed, before);
}

}  // namespace
