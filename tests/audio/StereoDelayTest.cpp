// Tests of the stereo echo: where its tap sits, how the repeats decay, and that any delay
// setting keeps the loop inside its two-second lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/StereoDelay.h"

namespace {

// A delay whose cycle is exactly `slots` samples long (sample rate 10 Hz, so seconds/10).
std::unique_ptr<StereoDelay> delayOf(float slots, float feedback) {
    auto delay = std::make_unique<StereoDelay>();
    delay->sampleRate = 10;
    delay->setDelay(slots / 10);
    delay->setFeedback(feedback);
    return delay;
}

// One impulse (1 left, -1 right) at frame `at` of `frames` silent frames, run through the delay.
std::vector<float> impulseResponse(StereoDelay& delay, int at, int frames) {
    std::vector<float> block(2 * frames, 0.0f);
    block[2 * at] = 1;
    block[2 * at + 1] = -1;
    delay.process(block.data(), frames);
    return block;
}

}  // namespace

TEST(StereoDelay, EchoTapIsTheSlotAfterTheOneJustWrittenOneDelayLess1Later) {
    auto delay = delayOf(10, 0);
    const std::vector<float> out = impulseResponse(*delay, 3, 40);
    EXPECT_EQ(out[2 * 3], 0.5f);  // the dry signal at (1 - wet)
    for (int f = 0; f < 40; ++f) {
        if (f == 3) continue;
        // Slot 3 comes round again after 10 writes; it is read one frame before that.
        const float expected = f == 12 ? 0.5f : 0;
        ASSERT_EQ(out[2 * f], expected) << f;
        ASSERT_EQ(out[2 * f + 1], -expected) << f;
    }
}

TEST(StereoDelay, RepeatsDecayByTheFeedbackEachCycle) {
    auto delay = delayOf(10, 0.75f);
    const std::vector<float> out = impulseResponse(*delay, 3, 60);
    const float expected[] = {0.5f, 0.375f, 0.28125f, 0.2109375f};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(out[2 * (12 + 10 * n)], expected[n]);
        EXPECT_FLOAT_EQ(out[2 * (12 + 10 * n) + 1], -expected[n]);
    }
}

TEST(StereoDelay, AFractionalDelayAlternatesBetweenTheTwoNearestCycleLengths) {
    auto delay = delayOf(10.5f, 0.75f);
    const std::vector<float> out = impulseResponse(*delay, 3, 400);
    std::vector<int> echoes;
    for (int f = 4; f < 400; ++f)
        if (out[2 * f] != 0) echoes.push_back(f);
    ASSERT_GE(echoes.size(), 30u);
    for (std::size_t n = 1; n < echoes.size(); ++n) {
        const int gap = echoes[n] - echoes[n - 1];
        ASSERT_TRUE(gap == 10 || gap == 11) << "gap " << gap << " at echo " << n;
    }
    const double meanGap = double(echoes.back() - echoes.front()) / double(echoes.size() - 1);
    EXPECT_NEAR(meanGap, 10.5, 0.1);
}

TEST(StereoDelay, GameDelayOf0_125SecondsEchoesAbout5512SamplesLater) {
    auto delay = std::make_unique<StereoDelay>();
    delay->setDelay(0.125f);
    delay->setFeedback(0.75f);
    const std::vector<float> out = impulseResponse(*delay, 100, 20000);
    int first = -1;
    for (int f = 101; f < 20000 && first < 0; ++f)
        if (out[2 * f] != 0) first = f;
    EXPECT_NEAR(first - 100, 5512, 2);
}

TEST(StereoDelay, AnyDelaySettingKeepsTheLoopInsideTheLines) {
    const float settings[] = {0, -1, 5, 1e9f, std::numeric_limits<float>::quiet_NaN(), 1.9999f};
    for (float seconds : settings) {
        SCOPED_TRACE(seconds);
        auto delay = std::make_unique<StereoDelay>();
        delay->setDelay(seconds);
        delay->setFeedback(0.75f);
        std::vector<float> block(2 * 4096, 0.1f);
        for (int call = 0; call < 60; ++call) {
            delay->process(block.data(), 4096);
            ASSERT_GE(delay->writePosition, 0);
            ASSERT_LT(delay->writePosition, StereoDelay::lineLength - 1);
        }
        for (float v : block) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(StereoDelay, ASineThroughTheEchoLeavesATailWithoutASingleDroppedSample) {
    // The game's delay times, whole and fractional cycles alike. A dropped tap sample shows
    // as an exact zero in the tail, where only the echoes of a sine that is never exactly
    // zero itself remain.
    for (float seconds : {0.125f, 0.167f, 0.25f, 0.33f, 10.0f / 44100}) {
        SCOPED_TRACE(seconds);
        auto delay = std::make_unique<StereoDelay>();
        delay->setDelay(seconds);
        delay->setFeedback(0.75f);
        constexpr int input = 44100, tail = 44100;
        std::vector<float> block(2 * (input + tail), 0.0f);
        for (int f = 0; f < input; ++f) {
            const float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * f / 44100 + 0.3));
            block[2 * f] = v;
            block[2 * f + 1] = -v;
        }
        for (int done = 0; done < input + tail; done += 4096)
            delay->process(block.data() + 2 * done, std::min(4096, input + tail - done));
        int zeros = 0;
        for (int f = input; f < input + tail; ++f)
            if (block[2 * f] == 0 || block[2 * f + 1] == 0) ++zeros;
        EXPECT_EQ(zeros, 0);
    }
}
