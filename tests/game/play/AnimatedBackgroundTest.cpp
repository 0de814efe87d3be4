// Animated background: the order of its random draws, its colour rule, its step and its drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/GameRandom.h"
#include "game/play/AnimatedBackground.h"
#include "support/RecordingDrawer.h"

// Tests that predict particular draws seed the shared generator with this and compute what they
// expect from it, so the value carries no expected result of its own.
static constexpr std::uint32_t testSeed = 987654u;

// The draws a generator seeded with `seed` will give, in order.
static std::vector<float> drawsAfter(std::uint32_t seed, int count) {
    // The generator adds one to its counter before it draws, so a seed of 987654 gives
    // drawFor(987655) first. That is why the loop starts at 1 and includes count.
    std::vector<float> draws;
    for (int i = 1; i <= count; ++i)
        draws.push_back(GameRandom::drawFor(seed + static_cast<std::uint32_t>(i)));
    return draws;
}

// One channel from its two draws: brighter only when the second is above one half.
static float channelFrom(float u, float w) {
    // A first draw of 0.5 gives 0.495 when the second is 0.8, but 0.33 when the second is 0.5 or
    // less. First draws from 0 to 1 keep a channel between 0.33 and 0.66.
    return w > 0.5f ? 0.33f + 0.33f * u : 0.33f;
}

// The twelve predicted draws are four for the offsets, two for the scales and six for the first
// colour. The target colour is only checked to differ from the first, since a rejected pick makes
// its number of draws vary.
TEST(AnimatedBackgroundTest, StartDrawsOffsetsThenScalesThenColoursInOrder) {
    gameRandom().seed(testSeed);
    const std::vector<float> d = drawsAfter(testSeed, 12);

    // Black lies below the lowest channel of 0.33, so the first colour can't match it and is never
    // redrawn. The generator is seeded before construction, so the constructor must not draw
    // either, or every index below would shift.
    AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
    background.start();

    // Each axis has its own draw, so a draw of 0.25 aims that axis at 1.5. The comparison is
    // exact, which needs the same float arithmetic on both sides.
    EXPECT_EQ(background.layer1OffsetTween.to, TwoFloats(d[0] * 6, d[1] * 6));
    EXPECT_EQ(background.layer1OffsetTween.from, TwoFloats(0, 0));
    EXPECT_EQ(background.layer2OffsetTween.to, TwoFloats(d[2] * 6, d[3] * 6));
    // Layer 2 is moved to its start offset after its target is drawn and before it is aimed.
    EXPECT_EQ(background.layer2Offset, TwoFloats(0.33f, 0.1f));
    EXPECT_EQ(background.layer2OffsetTween.from, TwoFloats(0.33f, 0.1f));
    // One draw serves both axes, so the pattern keeps its proportions. Scales fall between 0.5 and
    // 1: a draw of 0.5 gives 0.75.
    const float s1 = d[4] * 0.5f + 0.5f;
    const float s2 = d[5] * 0.5f + 0.5f;
    EXPECT_EQ(background.layer1ScaleTween.to, TwoFloats(s1, s1));
    EXPECT_EQ(background.layer2ScaleTween.to, TwoFloats(s2, s2));
    EXPECT_EQ(background.layer1ScaleTween.from, TwoFloats(1, 1));

    const ThreeFloats first{channelFrom(d[6], d[7]), channelFrom(d[8], d[9]), channelFrom(d[10], d[11])};
    EXPECT_EQ(background.backgroundColour, first);
    EXPECT_EQ(background.colourTween.from, first);
    EXPECT_NE(background.colourTween.to, background.backgroundColour);

    // Every tween starts at progress 0, with the steps that give it its own length.
    const float progresses[] = {background.layer1OffsetTween.progress, background.layer2OffsetTween.progress,
                                background.layer1ScaleTween.progress, background.layer2ScaleTween.progress,
                                background.colourTween.progress};
    for (float progress : progresses) EXPECT_EQ(progress, 0.0f);
    // A step is the progress made per frame: 0.001 takes about 1000 frames, 0.002 about 500. The
    // differing lengths keep the layers from turning at the same moment.
    EXPECT_EQ(background.layer1OffsetTween.step, 0.001f);
    EXPECT_EQ(background.layer2OffsetTween.step, 0.0015f);
    EXPECT_EQ(background.layer1ScaleTween.step, 0.002f);
    EXPECT_EQ(background.layer2ScaleTween.step, 0.0011f);
    EXPECT_EQ(background.colourTween.step, 0.001f);
}

TEST(AnimatedBackgroundTest, ColoursAreMutedMixesDrawnRedGreenBlueEachUThenW) {
    for (std::uint32_t seed = 1; seed < 400; seed += 7) {
        SCOPED_TRACE(seed);
        AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
        // The current colour is black, which no pick can equal, so the first attempt is kept and
        // six draws predict the whole colour.
        gameRandom().seed(seed);
        const ThreeFloats colour = background.randomBackgroundColour();
        const std::vector<float> d = drawsAfter(seed, 6);
        const ThreeFloats expected{channelFrom(d[0], d[1]), channelFrom(d[2], d[3]), channelFrom(d[4], d[5])};
        EXPECT_EQ(colour, expected);
        for (float channel : {colour.x, colour.y, colour.z}) {
            EXPECT_GE(channel, 0.33f);
            EXPECT_LE(channel, 0.66f);
        }
    }
}

TEST(AnimatedBackgroundTest, NeverPicksTheCurrentColourAgain) {
    for (std::uint32_t seed = 3; seed < 300; seed += 11) {
        SCOPED_TRACE(seed);
        AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
        gameRandom().seed(seed);
        const ThreeFloats wouldBe = background.randomBackgroundColour();
        // Make that very colour the current one and draw again from the same point.
        background.backgroundColour = wouldBe;
        // Going back to the same seed makes the first attempt produce the current colour again,
        // which forces at least one rejection.
        gameRandom().seed(seed);
        const ThreeFloats picked = background.randomBackgroundColour();
        EXPECT_NE(picked, wouldBe);
        // It redrew a whole colour: six draws per attempt.
        const std::uint32_t used = gameRandom().counter() - seed;
        // Redrawing a single channel would use 6 + 2 = 8 draws and leave a remainder here.
        EXPECT_EQ(used % 6, 0u);
        // Twelve is one rejected attempt and one accepted. More are possible, because any attempt
        // whose three second draws are all at most one half gives the same 0.33 grey.
        EXPECT_GE(used, 12u);
    }
}

TEST(AnimatedBackgroundTest, ASecondDrawOfExactlyOneHalfKeepsTheChannelDark) {
    // Find a counter whose draw is exactly 0.5 and make it the red channel's second draw.
    std::uint32_t half = 0;
    // The search starts at 1 so that 0 can mean nothing was found.
    for (std::uint32_t n = 1; n < (1u << 30); ++n) {
        if (GameRandom::drawFor(n) == 0.5f) {
            half = n;
            break;
        }
    }
    ASSERT_NE(half, 0u) << "no draw of exactly 0.5 found";
    // A current colour outside the reachable range rules out a redraw, which would take the red
    // channel away from the chosen draw.
    AnimatedBackground background(ThreeFloats(0.9f, 0.9f, 0.9f));
    // Red then reads its first draw at half - 1 and its second at half.
    gameRandom().seed(half - 2);
    const ThreeFloats colour = background.randomBackgroundColour();
    EXPECT_EQ(colour.x, 0.33f);
}

TEST(AnimatedBackgroundTest, StepAdvancesEveryTweenByItsOwnStep) {
    gameRandom().seed(testSeed);
    AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
    background.start();
    // Read after start, which draws numbers itself.
    const std::uint32_t counter = gameRandom().counter();
    const TwoFloats offsetBefore = background.layer1Offset;

    for (int frame = 1; frame <= 10; ++frame) background.stepBackground();

    // Ten additions of a float step build up rounding, so progress is compared within a tolerance:
    // 10 x 0.001 gives about 0.010.
    EXPECT_NEAR(background.layer1OffsetTween.progress, 0.010f, 1e-6f);
    EXPECT_NEAR(background.layer2OffsetTween.progress, 0.015f, 1e-6f);
    EXPECT_NEAR(background.layer1ScaleTween.progress, 0.020f, 1e-6f);
    EXPECT_NEAR(background.layer2ScaleTween.progress, 0.011f, 1e-6f);
    EXPECT_NEAR(background.colourTween.progress, 0.010f, 1e-6f);
    // Running tweens draw no random numbers, and the values really move.
    EXPECT_EQ(gameRandom().counter(), counter);
    EXPECT_NE(background.layer1Offset, offsetBefore);
}

TEST(AnimatedBackgroundTest, FinishedTweenIsRetargetedWithoutAdvancingThatFrame) {
    gameRandom().seed(testSeed);
    AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
    background.start();

    // Layer 2's scale and the colour have arrived; the others are under way.
    background.layer2ScaleTween.progress = 1.0f;
    // A value other than the starting scale of 1 shows that the next tween sets out from where the
    // layer is.
    background.layer2Scale = TwoFloats(0.75f, 0.75f);
    background.colourTween.progress = 1.0f;
    const ThreeFloats reached = background.backgroundColour;
    const float layer1Progress = background.layer1OffsetTween.progress;

    // The counter serves as a seed for predicting the draws to come. The scale takes the first of
    // them, so it must be retargeted before the colour.
    const std::uint32_t seed = gameRandom().counter();
    const std::vector<float> d = drawsAfter(seed, 1);
    background.stepBackground();

    EXPECT_NEAR(background.layer1OffsetTween.progress, layer1Progress + 0.001f, 1e-6f);
    // Progress stays at 0 rather than 0.0011: the frame that picks a new target does not also step
    // towards it.
    EXPECT_EQ(background.layer2ScaleTween.progress, 0.0f);
    EXPECT_EQ(background.layer2ScaleTween.from, TwoFloats(0.75f, 0.75f));
    const float s = d[0] * 0.5f + 0.5f;
    EXPECT_EQ(background.layer2ScaleTween.to, TwoFloats(s, s));
    EXPECT_EQ(background.layer2Scale, TwoFloats(0.75f, 0.75f));

    EXPECT_EQ(background.colourTween.progress, 0.0f);
    EXPECT_EQ(background.colourTween.from, reached);
    EXPECT_NE(background.colourTween.to, reached);
    EXPECT_EQ(background.backgroundColour, reached);
}

TEST(AnimatedBackgroundTest, ColourKeepsChangingOverManyTweens) {
    gameRandom().seed(testSeed);
    AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
    background.start();
    ThreeFloats previousTarget = background.colourTween.to;
    int retargets = 0;
    for (int frame = 0; frame < 5200; ++frame) {
        background.stepBackground();
        // A new target always differs from the colour just reached, so comparing targets misses no
        // change.
        if (background.colourTween.to != previousTarget) {
            // A new target is picked against the colour reached, which was the old target.
            EXPECT_EQ(background.colourTween.from, previousTarget);
            previousTarget = background.colourTween.to;
            ++retargets;
        }
        ASSERT_LE(background.colourTween.progress, 1.0f);
        for (float channel :
             {background.backgroundColour.x, background.backgroundColour.y, background.backgroundColour.z}) {
            // A blend of two colours in range stays in range; the small margin allows for rounding
            // in the interpolation.
            ASSERT_GE(channel, 0.33f - 1e-5f);
            ASSERT_LE(channel, 0.66f + 1e-5f);
        }
    }
    // Each colour tween lasts about 1000 frames, and the retargeting frame adds one.
    EXPECT_GE(retargets, 4);
    // At about 1001 frames each, five tweens end by frame 5005, and a sixth would need about 6006,
    // beyond the 5200 run.
    EXPECT_LE(retargets, 5);
}

TEST(AnimatedBackgroundTest, DrawsTheColourThenBothPatternLayersOverTheGameArea) {
    // The repeats are the area divided by 256 on each axis: 1280 / 256 = 5, 720 / 256 = 2.8125 and
    // 960 / 256 = 3.75.
    struct Case {
        TwoFloats area;
        TwoFloats repeats;
    };
    const std::vector<Case> cases = {
        {TwoFloats(1280.0f, 720.0f), TwoFloats(5.0f, 2.8125f)},
        {TwoFloats(1280.0f, 960.0f), TwoFloats(5.0f, 3.75f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.y);
        gameRandom().seed(testSeed);
        AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
        background.start();
        // Stepping moves the scales and offsets off their starting values, so a drawing that
        // ignored them would not pass.
        for (int i = 0; i < 30; ++i) background.stepBackground();

        RecordingDrawer drawer;
        drawer.virtualArea = c.area;
        background.drawBackground(drawer);
        // The fill is opaque and covers the whole area, so it has to come before the patterns or
        // it would hide them.
        ASSERT_EQ(drawer.operations(), (std::vector<std::string>{"fillRect", "drawTiled", "drawTiled"}));

        const DrawerCall fill = drawer.calls()[0];
        EXPECT_EQ(fill.pos, TwoFloats(0, 0));
        EXPECT_EQ(fill.size, c.area);
        EXPECT_EQ(fill.colour, background.backgroundColour);
        EXPECT_EQ(fill.alpha, 1.0f);

        struct Layer {
            const wchar_t* image;
            TwoFloats offset;
            TwoFloats scale;
        };
        const Layer layers[] = {{L"BackgroundTriangles1", background.layer1Offset, background.layer1Scale},
                                {L"BackgroundTriangles2", background.layer2Offset, background.layer2Scale}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // Call 0 is the fill, so layer i is call 1 + i.
            const DrawerCall& tiled = drawer.calls()[1 + i];
            EXPECT_EQ(tiled.name, layers[i].image);
            EXPECT_EQ(tiled.pos, TwoFloats(0, 0));
            EXPECT_EQ(tiled.size, c.area);
            EXPECT_EQ(tiled.textureOrigin, layers[i].offset);
            // The scale multiplies the repeats: at 0.5, a 1280-wide area would show 2.5 of them.
            EXPECT_FLOAT_EQ(tiled.textureSize.x, layers[i].scale.x * c.repeats.x);
            EXPECT_FLOAT_EQ(tiled.textureSize.y, layers[i].scale.y * c.repeats.y);
            EXPECT_EQ(tiled.colour, ThreeFloats(1, 1, 1));
            EXPECT_EQ(tiled.alpha, 0.025f);
        }
        // Guards the size checks above, which at a scale of 1 could not tell whether the scale was
        // applied.
        EXPECT_NE(background.layer1Scale, TwoFloats(1, 1));
    }
}
