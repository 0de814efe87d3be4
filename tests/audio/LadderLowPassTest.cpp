// Tests of the voice filter: coefficients worked out by hand, the cutoff floor, its
// low-pass response, and recovery from infinite and NaN values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/LadderLowPass.h"

namespace {

// Compares exactly, so a NaN in any of the eight values makes it false, while negative zero still
// counts as zero.
bool stateIsZero(const LadderLowPass& f) {
    return f.y1 == 0 && f.y2 == 0 && f.y3 == 0 && f.y4 == 0 && f.x0Previous == 0 && f.y1Previous == 0 &&
           f.y2Previous == 0 && f.y3Previous == 0;
}

// Covers the same eight values as stateIsZero but accepts any ordinary number; infinities and NaN
// fail.
bool stateIsFinite(const LadderLowPass& f) {
    const double values[] = {f.y1, f.y2, f.y3, f.y4, f.x0Previous, f.y1Previous, f.y2Previous, f.y3Previous};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

TEST(LadderLowPass, ConstructionGives440HzResonance0_9AndAClearState) {
    LadderLowPass filter;
    EXPECT_EQ(filter.cutoff, 440);
    EXPECT_EQ(filter.resonance, 0.9);
    EXPECT_EQ(filter.sampleRate, 44100);
    EXPECT_TRUE(stateIsZero(filter));
    // A positive p shows that construction already works out coefficients, before any call of set.
    EXPECT_GT(filter.p, 0);
}

TEST(LadderLowPass, CoefficientsMatchHandComputedValues) {
    struct Case {
        double cutoff, resonance, storedCutoff, p, k, r;
    };
    // The rows agree with f = 2 * cutoff / 44100, p = f * (1.8 - 0.8 * f) and k = 2 * p - 1. For
    // 1000 Hz, f is 0.04535, p is 0.07999 and k is -0.84003.
    const Case cases[] = {
        {1000, 0.5, 1000, 0.07998724811164074, -0.8400255037767186, 1.780840252668781},
        // below the floor: computed as 50 Hz
        {10, 0.9, 50, 0.004077519140687266, -0.9918449617186255, 3.5519392984880183},
        {-200, 0.9, 50, 0.004077519140687266, -0.9918449617186255, 3.5519392984880183},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutoff);
        LadderLowPass filter;
        filter.set(c.cutoff, c.resonance);
        // The floor shows in the stored cutoff too: a request for -200 reads back as exactly 50.
        EXPECT_EQ(filter.cutoff, c.storedCutoff);
        EXPECT_NEAR(filter.p, c.p, 1e-12);
        EXPECT_NEAR(filter.k, c.k, 1e-12);
        EXPECT_NEAR(filter.r, c.r, 1e-9);
    }
}

TEST(LadderLowPass, ChangingTheCutoffKeepsTheState) {
    LadderLowPass filter;
    for (int i = 0; i < 50; ++i) filter.process(0.3);
    const double y4 = filter.y4;
    // With y4 at zero the later equality would hold even if a setter cleared the state, so the
    // test stops here in that case.
    ASSERT_NE(y4, 0);
    filter.setCutoff(3000);
    filter.setResonance(0.1);
    EXPECT_EQ(filter.y4, y4);
    EXPECT_EQ(filter.resonance, 0.1);
}

TEST(LadderLowPass, PassesLowFrequenciesAndCutsHighOnes) {
    LadderLowPass filter;
    filter.set(500, 0);
    // Without resonance a steady input comes through at almost unity gain (the clipper in
    // the last stage takes about 2 %).
    float out = 0;
    for (int i = 0; i < 20000; ++i) out = filter.process(0.1);
    // The tolerance is 3 % of the input, just wide enough for the clipper's loss.
    EXPECT_NEAR(out, 0.1, 0.003);
    // A tone near half the sample rate is all but gone.
    LadderLowPass fresh;
    fresh.set(500, 0);
    double peak = 0;
    for (int i = 0; i < 20000; ++i) {
        // The sign flips every sample, a period of two samples, which is 22050 Hz at the default
        // rate.
        out = fresh.process(i % 2 == 0 ? 0.1 : -0.1);
        // The first 10001 outputs are left out so that the start-up transient does not count as
        // the peak.
        if (i > 10000) peak = std::max(peak, std::fabs(static_cast<double>(out)));
    }
    EXPECT_LT(peak, 0.001);
}

TEST(LadderLowPass, RecoversFromNonFiniteInputAndFollowsACleanFilterAgain) {
    const double inf = std::numeric_limits<double>::infinity();
    // 1e300 is finite but overflows to infinity as soon as it is squared, so checking the input
    // alone would not catch it.
    const double bad[] = {-inf, inf, std::numeric_limits<double>::quiet_NaN(), 1e300};
    for (double input : bad) {
        SCOPED_TRACE(input);
        LadderLowPass filter;
        filter.set(2000, 0.5);
        for (int i = 0; i < 100; ++i) filter.process(std::sin(i * 0.1));
        EXPECT_TRUE(std::isfinite(filter.process(input)));
        EXPECT_TRUE(stateIsFinite(filter));
        // Fed a clean signal afterwards it settles onto what a fresh filter gives.
        LadderLowPass reference;
        reference.set(2000, 0.5);
        for (int i = 0; i < 3000; ++i) {
            const double s = 0.2 * std::sin(i * 0.05);
            const float out = filter.process(s);
            const float expected = reference.process(s);
            ASSERT_TRUE(std::isfinite(out)) << i;
            // The first 2000 samples, about 45 ms, are left for the two filters' differing
            // histories to fade.
            if (i >= 2000) {
                ASSERT_NEAR(out, expected, 1e-5) << i;
            }
        }
    }
}

TEST(LadderLowPass, NegativeInfinityClearsTheState) {
    LadderLowPass filter;
    for (int i = 0; i < 100; ++i) filter.process(0.5);
    filter.process(-std::numeric_limits<double>::infinity());
    EXPECT_TRUE(stateIsZero(filter));
}

TEST(LadderLowPass, NaNInTheStateIsClearedWithinTheStep) {
    LadderLowPass filter;
    filter.set(1000, 0.3);
    for (int i = 0; i < 100; ++i) filter.process(0.5);
    // The NaN is planted in a stored stage, so recovery has to work although the next input is
    // ordinary.
    filter.y2 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(filter.process(0.25), 0.0f);
    EXPECT_TRUE(stateIsFinite(filter));
    // Zero is stricter than finite: stages merely left at their old values would fail.
    EXPECT_EQ(filter.y1, 0);
    EXPECT_EQ(filter.y4, 0);
    LadderLowPass reference;
    reference.set(1000, 0.3);
    float out = 0, expected = 0;
    for (int i = 0; i < 20000; ++i) {
        out = filter.process(0.25);
        expected = reference.process(0.25);
    }
    EXPECT_NEAR(out, expected, 1e-6);
    // Two silent filters would also agree, so the output must have risen again.
    EXPECT_GT(out, 0.1f);
}

TEST(LadderLowPass, FullResonanceWithLoudInputNeverLeaksNonFiniteValues) {
    LadderLowPass filter;
    for (int i = 0; i < 200000; ++i) {
        // The cutoff climbs from 50 to 11039 Hz in 11 Hz steps, then drops back every 1000
        // samples, changing coefficients while the state is loaded.
        filter.set(50 + (i % 1000) * 11, 1.0);
        // The sign flips every 40 samples, giving a square wave of about 551 Hz.
        const float out = filter.process(((i / 40) % 2 == 0) ? 1e6 : -1e6);
        ASSERT_TRUE(std::isfinite(out)) << i;
    }
    EXPECT_TRUE(stateIsFinite(filter));
}
