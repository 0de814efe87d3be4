// The shader drawer's modelview stack: post-multiplication, saved copies and rotation sense.
#include <gtest/gtest.h>

#include <cmath>

#include "render/MatrixStack.h"

// Applies a column-major matrix to the point (x, y, 0, 1).
static std::pair<float, float> apply(const MatrixStack& stack, float x, float y) {
    const MatrixStack::Matrix& m = stack.current();
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

static void expectPoint(std::pair<float, float> seen, float x, float y) {
    EXPECT_NEAR(seen.first, x, 1e-4f);
    EXPECT_NEAR(seen.second, y, 1e-4f);
}

TEST(MatrixStack, TransformsApplyToPointsInReverseOrderOfTheCalls) {
    MatrixStack stack;
    stack.translate(10, 20, 0);
    stack.scale(2, 3, 1);
    // Scaled first, then moved: (1, 1) -> (2, 3) -> (12, 23).
    expectPoint(apply(stack, 1, 1), 12, 23);
    EXPECT_FLOAT_EQ(stack.current()[12], 10.0f);
    EXPECT_FLOAT_EQ(stack.current()[13], 20.0f);

    MatrixStack other;
    other.scale(2, 3, 1);
    other.translate(10, 20, 0);
    // Moved first, then scaled: (1, 1) -> (11, 21) -> (22, 63).
    expectPoint(apply(other, 1, 1), 22, 63);
}

TEST(MatrixStack, RotatingByTheNegatedAngleTurnsClockwiseOnAYDownScreen) {
    const float quarter = 3.14159265f / 2.0f;
    MatrixStack stack;
    stack.rotate(-quarter);
    // +x turns onto +y (downwards on screen), +y onto -x.
    expectPoint(apply(stack, 1, 0), 0, 1);
    expectPoint(apply(stack, 0, 1), -1, 0);

    MatrixStack about;
    about.translate(5, 5, 0);
    about.rotate(-quarter);
    about.translate(-5, -5, 0);
    expectPoint(apply(about, 6, 5), 5, 6);
}

TEST(MatrixStack, PopRestoresTheLastSavedCopyOrTheIdentity) {
    MatrixStack stack;
    stack.translate(3, 4, 0);
    stack.push();
    stack.scale(10, 10, 1);
    stack.push();
    stack.translate(1, 1, 0);
    stack.pop();
    expectPoint(apply(stack, 1, 1), 13, 14);
    stack.pop();
    expectPoint(apply(stack, 1, 1), 4, 5);
    stack.pop();
    expectPoint(apply(stack, 1, 1), 1, 1);
    stack.push();
    stack.push();
    stack.clearSaved();
    EXPECT_EQ(stack.savedCount(), 0u);
}
