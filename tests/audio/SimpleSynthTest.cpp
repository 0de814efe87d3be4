// Tests of the synth voice: curves, parameter mappings, table choice, note timing, start
// delay and the envelope edge cases, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/SimpleSynth.h"
#include "audio/WaveTables.h"

namespace {

// Number of 1/44100-second float steps after which the accumulated note time first exceeds
// `seconds`: the voice's note time is a 32-bit float sum, so this is the sample that ends it.
int firstStepPast(float seconds) {
    const float step = 1.0f / 44100;
    float t = 0;
    int n = 0;
    while (t <= seconds) {
        t += step;
        ++n;
    }
    return n;
}

float accumulatedTime(int steps) {
    const float step = 1.0f / 44100;
    float t = 0;
    for (int i = 0; i < steps; ++i) t += step;
    return t;
}

// A voice set to sound loud and steady right up to the end of its note: no attack, no
// release, an open filter and a square wave.
void makeLoudUntilTheEnd(SimpleSynth& voice) {
    voice.setParameter("attackTime", 0, true);
    voice.setParameter("releaseTime", 0, true);
    voice.setParameter("filterCutoff", 1, true);
    voice.setParameter("waveAmount", 1, true);
}

}  // namespace

TEST(SimpleSynthCurves, MatchHandComputedValues) {
    struct Case {
        float x, slow, fast;
    };
    // S_k(x) = x / (x + k (x - 1)) with k = -9 (slow) and k = -1/3 (fast).
    const Case cases[] = {{0, 0, 0}, {0.25f, 0.25f / 7.0f, 0.5f}, {0.5f, 0.1f, 0.75f}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(SimpleSynth::slowCurve(c.x), c.slow, 1e-6);
        EXPECT_NEAR(SimpleSynth::fastCurve(c.x), c.fast, 1e-6);
    }
}

TEST(SimpleSynthParameters, NormalisedAndRawValuesAreStoredAsMapped) {
    struct Case {
        const char* name;
        float value;
        bool raw;
        unsigned int index;
        float stored;
    };
    const Case cases[] = {
        {"waveAmount", 0.3f, false, 0, 0.3f},
        {"filterCutoff", 0.5f, false, 1, 0.3f},  // 0.5 * S_slow(0.5) + 0.5 * 0.5
        {"filterCutoff", 1, false, 1, 1},
        {"filterCutoff", 0.5f, true, 1, 0.5f},
        {"filterRes", 0.7f, false, 2, 0.7f},
        {"filterAttackCurve", 0.5f, false, 3, 0},
        {"filterReleaseCurve", 0.51f, false, 4, 1},
        {"filterAttackTime", 0.2f, false, 5, 0.2f},
        {"filterReleaseTime", 0.6f, false, 6, 0.6f},
        {"filterEnvAmount", 0.9f, false, 7, 0.9f},
        {"attackCurve", 0.5f, true, 8, 0},
        {"attackCurve", 0.51f, true, 8, 1},
        {"releaseCurve", 0.9f, true, 9, 1},
        {"attackTime", 0.4f, false, 10, 0.4f},
        {"releaseTime", 0.8f, false, 11, 0.8f},
        {"noteLength", 0, false, 12, 0.05f},
        {"noteLength", 1, false, 12, 1},
        {"noteLength", 0, true, 12, 0},
        {"distGain", 1, false, 13, 4},
        {"distGain", 0, false, 13, 1},
        {"distGain", 2.5f, true, 13, 2.5f},
        {"octave", 0, false, 14, 4},
        {"octave", 0.89f, false, 14, 4},
        {"octave", 0.9f, false, 14, 2},
        {"octave", 1.9f, false, 14, 1},
        {"octave", 2.5f, false, 14, 1},
        {"octave", 2.9f, false, 14, 0.5f},
        {"octave", 3.9f, false, 14, 0.25f},
        {"octave", 2.5f, true, 14, 2.5f},
        {"detunedSawAmount", 0.35f, false, 15, 0.35f},
        {"level", 0.6f, false, 16, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.raw ? " raw " : " ") + std::to_string(c.value));
        SimpleSynth voice;
        voice.setParameter(c.name, c.value, c.raw);
        EXPECT_FLOAT_EQ(voice.parameter(c.index), c.stored);
    }
}

TEST(SimpleSynthParameters, NamesCountAndUnknownIndicesFollowTheIndexOrder) {
    SimpleSynth voice;
    EXPECT_EQ(voice.parameterCount(), 16);
    EXPECT_EQ(voice.parameterName(0), "waveAmount");
    EXPECT_EQ(voice.parameterName(15), "detunedSawAmount");
    EXPECT_EQ(voice.parameterName(16), "level");
    EXPECT_EQ(voice.parameterName(17), "");
    EXPECT_EQ(voice.parameter(17), 0);
    // Every name sets the parameter of its own index and no other.
    for (unsigned int i = 0; i <= 16; ++i) {
        SCOPED_TRACE(voice.parameterName(i));
        SimpleSynth probe;
        probe.setParameter(probe.parameterName(i), 0.75f, true);
        for (unsigned int j = 0; j <= 16; ++j) {
            SimpleSynth fresh;
            float expected = j == i ? (i == 3 || i == 4 || i == 8 || i == 9 ? 1 : 0.75f) : fresh.parameter(j);
            EXPECT_FLOAT_EQ(probe.parameter(j), expected) << "index " << j;
        }
    }
}

TEST(SimpleSynthParameters, UnknownOrWronglyCapitalisedNamesChangeNothing) {
    SimpleSynth voice;
    voice.setParameter("Level", 0.2f, true);
    voice.setParameter("octave ", 0, false);
    voice.setParameter("", 3, true);
    SimpleSynth fresh;
    for (unsigned int i = 0; i <= 16; ++i) EXPECT_EQ(voice.parameter(i), fresh.parameter(i)) << i;
}

TEST(SimpleSynthNoteOn, OctaveTwoAt440HzPlays880HzFromTableTwoWithTheDetuneAt879_12) {
    SimpleSynth voice;
    voice.setParameter("octave", 2, true);
    voice.noteOn(440, 0);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_FLOAT_EQ(voice.state().frequency, 880);
    EXPECT_FLOAT_EQ(voice.state().detuneFrequency, 879.12f);
    EXPECT_EQ(voice.state().sawTable, WaveTables::instance().saw(2));
    EXPECT_EQ(voice.state().squareTable, WaveTables::instance().square(2));
}

TEST(SimpleSynthNoteOn, KeepsTheOscillatorPhaseOfThePreviousNote) {
    SimpleSynth voice;
    voice.noteOn(300, 0);
    std::vector<float> buffer(2 * 1000, 0.0f);
    voice.render(buffer.data(), 1000);
    const float phase = voice.state().phase;
    ASSERT_GT(phase, 0);
    voice.noteOn(500, 0);
    EXPECT_EQ(voice.state().phase, phase);
    EXPECT_EQ(voice.state().noteTime, 0);
}

TEST(SimpleSynthRender, AFreshVoiceAddsNothingAndStaysIdle) {
    SimpleSynth voice;
    std::vector<float> buffer(2 * 512, 0.25f);
    voice.render(buffer.data(), 512);
    EXPECT_FALSE(voice.isPlaying());
    for (float v : buffer) ASSERT_EQ(v, 0.25f);
}

TEST(SimpleSynthRender, AddsTheSameValueToBothChannelsOnTopOfWhatIsThere) {
    SimpleSynth voice;
    voice.noteOn(440, 0);
    std::vector<float> buffer(2 * 4000);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    voice.render(buffer.data(), 4000);
    float loudest = 0;
    for (int f = 0; f < 4000; ++f) {
        const float left = buffer[2 * f] - 0.5f, right = buffer[2 * f + 1] + 0.5f;
        ASSERT_NEAR(left, right, 1e-6) << f;
        loudest = std::max(loudest, std::fabs(left));
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 0.125f);  // tanh is at most 1, times 0.125 and level 1
}

TEST(SimpleSynthRender, DefaultNoteEndsAtTheFirstSamplePastOneSecondAndLeavesTheRestUntouched) {
    SimpleSynth voice;
    makeLoudUntilTheEnd(voice);
    voice.noteOn(440, 0);
    const int endStep = firstStepPast(1.0f);  // the sample that finds the note over
    const int frames = endStep + 200;
    const float untouched = -3;
    std::vector<float> buffer(2 * frames, untouched);
    voice.render(buffer.data(), frames);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FLOAT_EQ(voice.state().noteTime, accumulatedTime(endStep));
    // The last sample inside the note is still in full sustain...
    EXPECT_NE(buffer[2 * (endStep - 2)], untouched);
    // ...and from the sample past the end on nothing is added.
    for (int f = endStep - 1; f < frames; ++f) ASSERT_EQ(buffer[2 * f], untouched) << f;
}

TEST(SimpleSynthRender, NoteEndsTheSameWhenRenderedOneSampleAtATime) {
    SimpleSynth voice;
    voice.noteOn(440, 0);
    const int endStep = firstStepPast(1.0f);
    float frame[2] = {0, 0};
    for (int f = 0; f < endStep - 1; ++f) voice.render(frame, 1);
    EXPECT_TRUE(voice.isPlaying());
    voice.render(frame, 1);
    EXPECT_FALSE(voice.isPlaying());
}

TEST(SimpleSynthRender, NoteLengthParameterSetsTheDuration) {
    SimpleSynth voice;
    voice.setParameter("noteLength", 0.1f, true);  // 0.2 s
    voice.noteOn(440, 0);
    std::vector<float> buffer(2 * 20000, 0.0f);
    voice.render(buffer.data(), 20000);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_FLOAT_EQ(voice.state().noteTime, accumulatedTime(firstStepPast(0.2f)));
}

TEST(SimpleSynthRender, StartDelaySkipsOneFrameFewerThanItsLength) {
    struct Case {
        int delay, skipped;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        SimpleSynth voice;
        makeLoudUntilTheEnd(voice);
        voice.noteOn(440, c.delay);
        const float untouched = 9;
        std::vector<float> buffer(2 * 10, untouched);
        voice.render(buffer.data(), 10);
        EXPECT_FLOAT_EQ(voice.state().noteTime, accumulatedTime(10 - c.skipped));
        for (int f = 0; f < c.skipped; ++f) EXPECT_EQ(buffer[2 * f], untouched) << f;
    }
}

TEST(SimpleSynthRender, StartDelayCarriesOverRenderCalls) {
    SimpleSynth voice;
    voice.noteOn(440, 300);
    std::vector<float> buffer(2 * 100, 0.0f);
    for (int call = 0; call < 2; ++call) voice.render(buffer.data(), 100);
    EXPECT_EQ(voice.state().noteTime, 0);
    EXPECT_TRUE(voice.state().delayPending);
    voice.render(buffer.data(), 100);  // frames 200..299: 299 skipped in all, then one step
    EXPECT_FLOAT_EQ(voice.state().noteTime, accumulatedTime(1));
}

TEST(SimpleSynthRender, PhaseAdvancesByTableLengthOverSamplesPerCycle) {
    SimpleSynth voice;
    voice.noteOn(441, 0);  // 100 samples per cycle: 10.24 table samples per step
    std::vector<float> buffer(2 * 10, 0.0f);
    voice.render(buffer.data(), 10);
    EXPECT_NEAR(voice.state().phase, 102.4f, 1e-3);
    EXPECT_NEAR(voice.state().detunePhase, 10 * 1024 / (44100 / (441 * 0.999f)), 1e-3);
}

TEST(SimpleSynthRender, ZeroReleaseTimeEndsInSilenceRatherThanNaN) {
    // With no release the release phase has length 0; a sample exactly at its start must not
    // divide 0 by 0.
    SimpleSynth voice;
    voice.setParameter("releaseTime", 0, true);
    voice.setParameter("noteLength", 0.25f, true);  // a duration of 0.5 s, exact in floats
    voice.noteOn(440, 0);
    VoiceState nearTheEnd = voice.state();
    nearTheEnd.noteTime = 0.5f - 1.0f / 44100;  // one step before the end
    voice.setState(nearTheEnd);
    ASSERT_EQ(voice.state().noteTime + voice.state().timeStep, 0.5f)
        << "the next sample lands exactly on the end";
    float frames[2 * 4] = {};
    voice.render(frames, 4);
    for (float v : frames) EXPECT_TRUE(std::isfinite(v));
}

TEST(SimpleSynthRender, OutOfRangeFrequenciesKeepTheOscillatorInsideItsTable) {
    // Frequencies no pitch file can give (above the sample rate, negative, NaN) must still
    // read the tables inside their bounds and produce finite samples.
    const float frequencies[] = {0, 50000, 1e9f, -440, std::nanf("")};
    for (float f : frequencies) {
        SCOPED_TRACE(f);
        SimpleSynth voice;
        voice.noteOn(f, 0);
        std::vector<float> buffer(2 * 2000, 0.0f);
        voice.render(buffer.data(), 2000);
        EXPECT_GE(voice.state().phase, 0);
        EXPECT_LE(voice.state().phase, 1024);
        EXPECT_GE(voice.state().detunePhase, 0);
        EXPECT_LE(voice.state().detunePhase, 1024);
        for (float v : buffer) ASSERT_TRUE(std::isfinite(v));
    }
}
