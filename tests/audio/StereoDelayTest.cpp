// Tests of the stereo echo: where its tap sits, how the repeats decay, and that any delay
// setting keeps the loop inside its two-second lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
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

// The echo, sample by sample, against a plain computation of the rule: the write position
// steps by one and wraps by the cycle length once it exceeds it, each frame adds its input
// to the slot its position names (the older content scaled by the feedback), and the echo
// is the slot the next frame will write. The model keeps every frame's position and input
// and sums a slot's content from the frames that wrote it, so that an echo read from a
// neighbouring slot, or a cycle cut one slot short or long, shows at the first sample it
// touches. The game's 0.125 s at 44.1 kHz is 5512.5 samples: the cycle alternates between
// 5512 and 5513 slots, and every echo must come from its own.
TEST(StereoDelay, AFractionalDelayEchoesEverySampleFromItsOwnSlotAsAPlainComputationDoes) {
    struct Case {
        float sampleRate, seconds;
        int halfSlots;  // the cycle length in half samples (exact in float)
        int frames;
    };
    const Case cases[] = {
        {44100, 0.125f, 11025, 3 * 5513 + 700},  // the game's player echo
        {4, 2.625f, 21, 200},                    // 10.5 slots
        {4, 0.25f, 2, 50},                       // one slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfSlots);
        auto delay = std::make_unique<StereoDelay>();
        delay->sampleRate = c.sampleRate;
        delay->setDelay(c.seconds);
        ASSERT_EQ(c.sampleRate * c.seconds * 2, static_cast<float>(c.halfSlots));
        delay->setFeedback(0.75f);
        // A ramp that never repeats a value within a cycle: every slot holds its own sample.
        std::vector<float> input(2 * c.frames);
        for (int f = 0; f < c.frames; ++f) {
            input[2 * f] = 0.001f * static_cast<float>(f + 1);
            input[2 * f + 1] = -0.5f + 0.0003f * static_cast<float>(f % 977);
        }
        std::vector<float> output = input;
        // Blocks of uneven sizes: the position carries over from call to call.
        for (int done = 0, size = 1; done < c.frames; done += size, size = size * 3 + 1)
            delay->process(output.data() + 2 * done, std::min(size, c.frames - done));

        // Positions in half samples: integers, so the model's steps are exact.
        std::vector<int> slotOf(c.frames + 1);
        int position = 0;
        for (int f = 0; f <= c.frames; ++f) {
            slotOf[f] = position / 2;
            position += 2;
            if (position > c.halfSlots) position -= c.halfSlots;
        }
        // What each slot holds, by channel.
        std::map<int, float> held[2];
        for (int f = 0; f < c.frames; ++f) {
            for (int channel = 0; channel < 2; ++channel) {
                float& written = held[channel][slotOf[f]];
                written = written * 0.75f + input[2 * f + channel];
                const float expected = 0.5f * input[2 * f + channel] + 0.5f * held[channel][slotOf[f + 1]];
                ASSERT_NEAR(output[2 * f + channel], expected, 1e-5f) << "frame " << f << " channel " << channel;
            }
        }
    }
}
