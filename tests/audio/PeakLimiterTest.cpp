// Tests of the master peak limiter: many notes started together stay within full scale
// without a hard clip, and the game's normal play passes through unchanged, only later by the
// look-ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/PeakLimiter.h"
#include "game/shared/TundrelixSounder.h"
#include "support/GameSoundScript.h"

namespace {

constexpr int sampleRate = 44100;

std::unique_ptr<TundrelixSounder> sounderAt(float hz, bool limiting, bool plainVoices = false) {
    auto sounder = std::make_unique<TundrelixSounder>();
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, hz);
    for (PolyphonicSynth& synth : sounder->synths) synth.setTestOptions({.referenceRendering = plainVoices});
    sounder->setTestOptions({.limiting = limiting});
    return sounder;
}

std::vector<float> render(TundrelixSounder& sounder, int frames) {
    std::vector<float> out(2 * frames);
    for (int done = 0; done < frames; done += 1024)
        sounder.render(nullptr, out.data() + 2 * done, std::min(1024, frames - done));
    return out;
}

double peakOf(const std::vector<float>& samples) {
    double peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(double(v)));
    return peak;
}

// The largest change, from one frame to the next, of the gain the limited output shows
// against the unlimited mix (taken where the mix is loud enough to measure it).
double steepestGainStep(const std::vector<float>& raw, const std::vector<float>& limited) {
    const int delay = PeakLimiter::delayFrames;
    double steepest = 0, previous = -1;
    int previousFrame = 0;
    for (int f = 0; 2 * (f + delay) < static_cast<int>(limited.size()); ++f) {
        const double in = raw[2 * f];
        if (std::fabs(in) < 0.05) continue;
        const double gain = limited[2 * (f + delay)] / in;
        if (previous >= 0) steepest = std::max(steepest, std::fabs(gain - previous) / (f - previousFrame));
        previous = gain;
        previousFrame = f;
    }
    return steepest;
}

}  // namespace

TEST(PeakLimiter, NotesStartedTogetherStayWithinFullScaleWithoutAHardClip) {
    struct Case {
        const char* what;
        int notes;
        void (TundrelixSounder::*trigger)(float);
        float hz;
        bool plainVoices;
    };
    const Case cases[] = {
        {"16 enemy notes", 16, &TundrelixSounder::playEnemyFired, 220, false},
        {"32 enemy notes", 32, &TundrelixSounder::playEnemyFired, 220, false},
        {"32 enemy notes, plain voices", 32, &TundrelixSounder::playEnemyFired, 220, true},
        {"32 enemy notes, high", 32, &TundrelixSounder::playEnemyFired, 520, false},
        {"32 destroyed enemies", 32, &TundrelixSounder::playEnemyDestroyed, 330, false},
        {"32 shots", 32, &TundrelixSounder::playPlayerFired, 220, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto unlimited = sounderAt(c.hz, false, c.plainVoices);
        auto limited = sounderAt(c.hz, true, c.plainVoices);
        for (int n = 0; n < c.notes; ++n) {
            ((*unlimited).*c.trigger)(0);
            ((*limited).*c.trigger)(0);
        }
        const std::vector<float> raw = render(*unlimited, sampleRate);
        const std::vector<float> out = render(*limited, sampleRate);
        ASSERT_GT(peakOf(raw), 1.0) << "the fixture must go beyond full scale";
        // Within the threshold (so within full scale), and still loud: turned down to the
        // threshold, not far below it.
        EXPECT_LE(peakOf(out), PeakLimiter::threshold * (1 + 1e-6));
        EXPECT_GT(peakOf(out), 0.95 * PeakLimiter::threshold);
        // The gain glides: over the look-ahead from 1 to its lowest at the most, while a clip
        // to full scale would change it within a few frames of a loud wave.
        const double glide = (1 - PeakLimiter::threshold / peakOf(raw)) / PeakLimiter::lookAheadFrames;
        EXPECT_LE(steepestGainStep(raw, out), 1.05 * glide + 1e-5);
    }
}

TEST(PeakLimiter, NormalPlayPassesUnchangedSampleForSampleOnlyLaterByTheLookAhead) {
    for (unsigned seed : {777u, 4242u}) {
        SCOPED_TRACE(seed);
        auto unlimited = sounderAt(220, false);
        auto limited = sounderAt(220, true);
        for (int i = 0; i < PitchTable::entryCount; ++i) {
            unlimited->pitches.setEntry(i, 180.0f + 40.0f * i);
            limited->pitches.setEntry(i, 180.0f + 40.0f * i);
        }
        GameSoundScript rawScript(seed), limitedScript(seed);
        const std::vector<float> raw = rawScript.play(*unlimited, 60 * 20);
        const std::vector<float> out = limitedScript.play(*limited, 60 * 20);
        ASSERT_LT(peakOf(raw), PeakLimiter::threshold) << "normal play stays below the threshold";
        ASSERT_GT(peakOf(raw), 0.1);
        const std::size_t delay = 2 * PeakLimiter::delayFrames;
        for (std::size_t s = 0; s < delay; ++s) ASSERT_EQ(out[s], 0.0f) << s;
        std::size_t differing = 0;
        for (std::size_t s = 0; s + delay < out.size(); ++s)
            if (out[s + delay] != raw[s]) ++differing;
        EXPECT_EQ(differing, 0u);
    }
}

TEST(PeakLimiter, AfterALoudStretchTheGainReturnsToExactlyOne) {
    // Two seconds of a 440 Hz sine at 0.5, four times as loud for a tenth of a second.
    constexpr int frames = 2 * sampleRate;
    PeakLimiter limiter;
    std::vector<float> in(2 * frames), out;
    for (int f = 0; f < frames; ++f) {
        const float level = f >= 4410 && f < 8820 ? 2.0f : 0.5f;
        const float v = level * static_cast<float>(std::sin(2 * M_PI * 440.0 * f / sampleRate + 0.3));
        in[2 * f] = v;
        in[2 * f + 1] = -v;
    }
    out = in;
    for (int done = 0; done < frames; done += 1000)
        limiter.process(out.data() + 2 * done, std::min(1000, frames - done));
    const int delay = PeakLimiter::delayFrames;
    // The loud stretch comes out at the threshold; a second later the sine is untouched.
    double loudPeak = 0;
    for (int f = 4410 + delay; f < 8820 + delay; ++f)
        loudPeak = std::max(loudPeak, std::fabs(double(out[2 * f])));
    EXPECT_LE(loudPeak, PeakLimiter::threshold * (1 + 1e-6));
    EXPECT_GT(loudPeak, 0.99 * PeakLimiter::threshold);
    for (int f = 8820 + sampleRate; f + delay < frames; ++f) {
        ASSERT_EQ(out[2 * (f + delay)], in[2 * f]) << f;
        ASSERT_EQ(out[2 * (f + delay) + 1], in[2 * f + 1]) << f;
    }
    EXPECT_EQ(limiter.gain(), 1.0f);
}

// After one frame beyond the threshold the gain comes back with a 50 ms release: the dip is
// still nearly whole once the loud frame is a look-ahead behind, and from there it shrinks by
// e every 50 ms, neither at once nor in a few milliseconds.
TEST(PeakLimiter, AfterOneLoudFrameTheGainRecoversWithAFiftyMillisecondRelease) {
    constexpr int loudFrame = 1000;
    constexpr int frames = sampleRate / 2;
    PeakLimiter limiter;
    std::vector<float> gains(frames);
    for (int f = 0; f < frames; ++f) {
        const float level = f == loudFrame ? 2.0f : 0.1f;
        float frame[2] = {level, -level};
        limiter.process(frame, 1);
        gains[f] = limiter.gain();
    }
    // The loud frame leaves the delay turned down to the threshold.
    const int left = loudFrame + PeakLimiter::delayFrames;
    const double lowest = 1 - PeakLimiter::threshold / 2.0;
    EXPECT_NEAR(1 - gains[left], lowest, 1e-5);
    const int settled = left + PeakLimiter::lookAheadFrames;
    const double dip = 1 - gains[settled];
    EXPECT_GT(dip, 0.9 * lowest) << "the gain jumped back";
    struct Point {
        double milliseconds;  // after the look-ahead
        double share;         // of the dip left
    };
    const Point points[] = {{5, 0.905}, {25, 0.607}, {50, 0.368}, {100, 0.135}, {200, 0.0183}};
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.milliseconds << " ms on");
        const int frame = settled + static_cast<int>(std::lround(point.milliseconds * sampleRate / 1000));
        EXPECT_NEAR((1 - gains[frame]) / dip, point.share, 0.02 * point.share + 0.001);
    }
}
