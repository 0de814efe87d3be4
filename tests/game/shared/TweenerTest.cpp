// Tests of the three easing curves, the delay rule, clamping and retargeting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "game/shared/LogTweener.h"
#include "game/shared/STweener.h"
#include "game/shared/Tweener.h"

namespace {

// Runs the linear, S and log tweeners through the same steps and compares what they write through
// their target pointers. Each update adds the step to the progress, and from zero upwards the
// curve turns that progress into a factor between from and to. Negative progress is a delay, and
// progress stops at 1. The float helpers let one test body cover every curve, while later tests
// cover retargeting, vectors and copies.
enum class Curve { linear, sCurve, log };

// Makes a tweener of the asked curve on a float.
std::unique_ptr<Tweener<float>> makeFloatTweener(Curve curve, float* target, float step, float progress) {
    switch (curve) {
        case Curve::sCurve:
            return std::make_unique<STweener<float>>(target, step, progress);
        case Curve::log:
            return std::make_unique<LogTweener<float>>(target, step, progress);
        // Linear lands here, so every path returns a tweener.
        default:
            return std::make_unique<Tweener<float>>(target, step, progress);
    }
}

const char* curveName(Curve curve) {
    return curve == Curve::linear ? "linear" : curve == Curve::sCurve ? "S-curve" : "log";
}

}  // namespace

TEST(TweenerTest, EachCurveHitsItsKnownValuesAtAQuarterHalfAndEnd) {
    struct Case {
        Curve curve;
        float atQuarter, atHalf, atEnd;
    };
    // At a quarter the cosine is about 0.707, which makes the S-curve's factor about 0.146, well
    // below the line's 0.25.
    const float sQuarter = 1.0f - (std::cos(0.25f * 3.1415927f) * 0.5f + 0.5f);
    const std::vector<Case> cases = {
        {Curve::linear, 0.25f, 0.5f, 1.0f},
        {Curve::sCurve, sQuarter, 0.5f, 1.0f},
        {Curve::log, 0.5f, 0.75f, 1.0f},  // 3p / (2p + 1)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(curveName(c.curve));
        float value = 0.0f;
        // Steps of 0.25 add up exactly in binary, so the fourth update lands on 1 and the tween is
        // finished.
        auto tween = makeFloatTweener(c.curve, &value, 0.25f, 0.0f);
        tween->from = 0.0f;
        tween->to = 1.0f;
        tween->update();
        EXPECT_NEAR(value, c.atQuarter, 1e-6f);
        tween->update();
        EXPECT_NEAR(value, c.atHalf, 1e-6f);
        EXPECT_FALSE(tween->finished());
        tween->update();
        tween->update();
        EXPECT_FLOAT_EQ(value, c.atEnd);
        EXPECT_TRUE(tween->finished());
    }
}

TEST(TweenerTest, TheSCurveStartsAndEndsFlatterThanTheLineAndTheLogCurveStartsSteeper) {
    float linear = 0.0f, s = 0.0f, log = 0.0f;
    Tweener<float> linearTween(&linear, 0.05f, 0.0f);
    STweener<float> sTween(&s, 0.05f, 0.0f);
    LogTweener<float> logTween(&log, 0.05f, 0.0f);
    // The base pointers reach each curve's own update. After one step, at progress 0.05, the line
    // is at 5, the S-curve near 0.6 and the log curve near 13.6.
    for (Tweener<float>* t : std::vector<Tweener<float>*>{&linearTween, &sTween, &logTween}) {
        t->from = 0.0f;
        t->to = 100.0f;
        t->update();
    }
    EXPECT_LT(s, linear);
    EXPECT_GT(log, linear);
    // With the first update this makes 19 steps, to progress 0.95: the line is near 95, the
    // S-curve near 99.4 and the log curve near 98.3.
    for (int i = 0; i < 18; ++i) {
        linearTween.update();
        sTween.update();
        logTween.update();
    }
    // At progress 0.95 the S-curve and the log curve are both past the line.
    EXPECT_GT(s, linear);
    EXPECT_GT(log, linear);
    EXPECT_LT(s, 100.0f);
}

TEST(TweenerTest, ANegativeProgressWaitsWithoutTouchingTheTargetThenWritesFromExactly) {
    for (Curve curve : {Curve::linear, Curve::sCurve, Curve::log}) {
        SCOPED_TRACE(curveName(curve));
        // Steps of 1/8 are exact in binary, so progress lands on 0 itself on the fourth update.
        float value = 42.0f;
        auto tween = makeFloatTweener(curve, &value, 0.125f, -0.5f);
        tween->from = 10.0f;
        tween->to = 20.0f;
        for (int i = 0; i < 3; ++i) {
            tween->update();
            EXPECT_EQ(value, 42.0f) << "update " << i + 1;
        }
        tween->update();
        EXPECT_EQ(tween->progress, 0.0f);
        // Progress 0 is no longer waiting: the target jumps from 42 to the from value.
        EXPECT_EQ(value, 10.0f);

        // With steps of 0.1 the float sum stays a hair below 0 after five updates: five
        // updates leave the value alone, whatever the curve.
        float other = 42.0f;
        auto slow = makeFloatTweener(curve, &other, 0.1f, -0.5f);
        slow->from = 10.0f;
        slow->to = 20.0f;
        for (int i = 0; i < 5; ++i) slow->update();
        EXPECT_EQ(other, 42.0f);
        // The sixth update brings progress to about 0.1, so even the fastest curve, log, has only
        // reached about 12.5.
        slow->update();
        EXPECT_GE(other, 10.0f);
        EXPECT_LT(other, 20.0f);
    }
}

TEST(TweenerTest, AStepPastTheEndClampsToOneAndWritesToExactly) {
    for (Curve curve : {Curve::linear, Curve::sCurve, Curve::log}) {
        SCOPED_TRACE(curveName(curve));
        float value = 0.0f;
        // The sum would be 1.03; without the clamp the line would overshoot to about 7.12.
        auto tween = makeFloatTweener(curve, &value, 0.04f, 0.99f);
        tween->from = 3.0f;
        tween->to = 7.0f;
        tween->update();
        EXPECT_EQ(tween->progress, 1.0f);
        EXPECT_EQ(value, 7.0f);
        EXPECT_TRUE(tween->finished());
    }
}

TEST(TweenerTest, RetargetHalfWayRestartsFromTheCurrentValueAfterTheDelay) {
    float value = 0.0f;
    Tweener<float> tween(&value, 0.25f, 0.0f);
    // No from is set here: the constructor has taken it from the target's current value, 0.
    tween.to = 8.0f;
    tween.update();
    tween.update();
    ASSERT_FLOAT_EQ(value, 4.0f);
    // The delay must be set before retargeting, which turns it into the starting progress of -0.5.
    tween.delay = 0.5f;
    tween.retarget(0.0f);
    EXPECT_EQ(tween.from, 4.0f);
    EXPECT_EQ(tween.progress, -0.5f);
    tween.update();
    tween.update();
    EXPECT_EQ(value, 4.0f);  // still waiting at progress 0
    tween.update();
    EXPECT_FLOAT_EQ(value, 3.0f);  // a quarter of the way from 4 to 0
}

TEST(TweenerTest, VectorTweensEaseEveryComponentWithTheSameFactor) {
    struct Case {
        Curve curve;
        // The x expected after one step of 0.5, from 0 towards 1.
        float first;
    };
    for (const Case& c :
         std::vector<Case>{{Curve::linear, 0.5f}, {Curve::sCurve, 0.5f}, {Curve::log, 0.75f}}) {
        SCOPED_TRACE(curveName(c.curve));
        TwoFloats v(0.0f, 0.0f);
        std::unique_ptr<Tweener<TwoFloats>> tween;
        if (c.curve == Curve::linear) tween = std::make_unique<Tweener<TwoFloats>>(&v, 0.5f, 0.0f);
        if (c.curve == Curve::sCurve) tween = std::make_unique<STweener<TwoFloats>>(&v, 0.5f, 0.0f);
        if (c.curve == Curve::log) tween = std::make_unique<LogTweener<TwoFloats>>(&v, 0.5f, 0.0f);
        tween->to = TwoFloats(1.0f, 0.0f);
        tween->update();
        EXPECT_NEAR(v.x, c.first, 1e-6f);
        // Since y starts and ends at 0, any factor must leave it there.
        EXPECT_EQ(v.y, 0.0f);
        tween->update();
        EXPECT_EQ(v, TwoFloats(1.0f, 0.0f));
    }

    // Three different ranges share one factor of 0.5: 1 to 0 gives 0.5, 1 to 0.5 gives 0.75, and 1
    // to 1 stays put.
    ThreeFloats colour(1.0f, 1.0f, 1.0f);
    STweener<ThreeFloats> colourTween(&colour, 0.5f, 0.0f);
    colourTween.to = ThreeFloats(0.0f, 0.5f, 1.0f);
    colourTween.update();
    EXPECT_NEAR(colour.x, 0.5f, 1e-6f);
    EXPECT_NEAR(colour.y, 0.75f, 1e-6f);
    EXPECT_NEAR(colour.z, 1.0f, 1e-6f);
}

TEST(TweenerTest, ACopyDrivesItsOwnTargetAndLeavesTheOriginalsValueAlone) {
    float original = 1.0f, copy = 1.0f;
    LogTweener<float> source(&original, 0.5f, 0.0f);
    source.to = 0.0f;
    // The copy takes over the source's settings but writes to its own float. One step to progress
    // 0.5 gives the log factor 0.75, so 1 falls to 0.25.
    LogTweener<float> copied(&copy, source);
    copied.update();
    EXPECT_EQ(original, 1.0f);
    EXPECT_NEAR(copy, 0.25f, 1e-6f);
    // Progress is held per tweener, so updating the copy does not advance the source.
    EXPECT_EQ(source.progress, 0.0f);
}
