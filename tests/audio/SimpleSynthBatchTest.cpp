// Tests that the batched rendering of voices computes what the plain voice computes: the same
// voice states bit for bit, the same output within the accuracy of its tanh, for every
// instrument sound, start delays, notes ending mid-block and filter blow-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/PolyphonicSynth.h"
#include "audio/SimpleSynthBatch.h"
#include "audio/SynthParameterSets.h"
#include "game/shared/TundrelixSounder.h"
#include "support/GameSoundScript.h"

namespace {

// Everything is compared exactly, as an error in the state would grow from block to block. NaN is
// unequal to itself, so a NaN left in a filter is reported even if both voices hold it. EXPECT is
// used so that one run lists every field that differs.
void expectSameVoiceState(const SimpleSynth& a, const SimpleSynth& b) {
    EXPECT_EQ(a.isPlaying(), b.isPlaying());
    EXPECT_EQ(a.state().noteTime, b.state().noteTime);
    EXPECT_EQ(a.state().phase, b.state().phase);
    EXPECT_EQ(a.state().detunePhase, b.state().detunePhase);
    EXPECT_EQ(a.state().delayPending, b.state().delayPending);
    EXPECT_EQ(a.state().delayCounter, b.state().delayCounter);
    const LadderLowPass &f = a.state().filter, &g = b.state().filter;
    EXPECT_EQ(f.y1, g.y1);
    EXPECT_EQ(f.y2, g.y2);
    EXPECT_EQ(f.y3, g.y3);
    EXPECT_EQ(f.y4, g.y4);
    EXPECT_EQ(f.x0Previous, g.x0Previous);
    EXPECT_EQ(f.y1Previous, g.y1Previous);
    EXPECT_EQ(f.y2Previous, g.y2Previous);
    EXPECT_EQ(f.y3Previous, g.y3Previous);
    EXPECT_EQ(f.x, g.x);
    EXPECT_EQ(f.cutoff, g.cutoff);
    EXPECT_EQ(f.resonance, g.resonance);
    EXPECT_EQ(f.r, g.r);
    EXPECT_EQ(f.p, g.p);
    EXPECT_EQ(f.k, g.k);
}

// Two identical instruments, one rendered by the plain voices and one batched.
struct InstrumentPair {
    explicit InstrumentPair(const float* set) {
        plain->setTestOptions({.referenceRendering = true});
        if (set != nullptr) {
            plain->applyParameters(16, set);
            batched->applyParameters(16, set);
        }
    }
    void noteOn(int voice, float hz, int delay) {
        plain->voices[voice].noteOn(hz, delay);
        batched->voices[voice].noteOn(hz, delay);
    }
    // Renders one block with each and compares output and every voice's state.
    void renderAndCompare(int frames) {
        std::vector<float> a(2 * frames, 0.1f), b(2 * frames, 0.1f);
        plain->render(a.data(), frames);
        batched->render(b.data(), frames);
        for (int i = 0; i < 2 * frames; ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << "sample " << i;
        for (int v = 0; v < PolyphonicSynth::voiceCount; ++v) {
            SCOPED_TRACE(v);
            expectSameVoiceState(plain->voices[v], batched->voices[v]);
        }
    }
    std::unique_ptr<PolyphonicSynth> plain = std::make_unique<PolyphonicSynth>();
    std::unique_ptr<PolyphonicSynth> batched = std::make_unique<PolyphonicSynth>();
};

// Whether the wide-register pass can run here: without it, switching to it runs the baseline.
bool processorHasWideRegisters() {
#if defined(__x86_64__)
    // Asked at run time, so the same program can be tested on processors with and without AVX2.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const char* const noWideRegisters = "this processor has no AVX2: only the baseline pass was compared";

}  // namespace

TEST(SimpleSynthBatch, TanhIsWithinThreeTenMillionthsOfTheExactValue) {
    double worst = 0;
    // 240000 steps of 5e-5 reach 12, so the sweep covers -12 to 12. Beyond that the exact tanh is
    // within 1e-10 of 1 or -1.
    for (int i = -240000; i <= 240000; ++i) {
        const float x = i * 5e-5f;
        worst = std::max(worst, std::fabs(double(SimpleSynthBatch::tanhApprox(x)) - std::tanh(double(x))));
    }
    EXPECT_LT(worst, 3e-7);
    const float inf = std::numeric_limits<float>::infinity();
    // Filter values can blow up, so infinite input must give exactly 1 or -1 and not a NaN.
    EXPECT_EQ(SimpleSynthBatch::tanhApprox(inf), 1.0f);
    EXPECT_EQ(SimpleSynthBatch::tanhApprox(-inf), -1.0f);
    // Finite, but its square of 1e60 is more than a float holds, so the limit must take effect
    // before any such product can spoil the result.
    EXPECT_EQ(SimpleSynthBatch::tanhApprox(1e30f), 1.0f);
    // Zero has to stay exactly zero, or silence would turn into a small offset.
    EXPECT_EQ(SimpleSynthBatch::tanhApprox(0), 0.0f);
}

TEST(SimpleSynthBatch, EveryInstrumentSoundMatchesThePlainVoicesInBothInstructionSets) {
    std::vector<const float*> sets(SynthParameterSets::byInstrument,
                                   SynthParameterSets::byInstrument + SynthParameterSets::setCount);
    sets.push_back(nullptr);  // the voice's defaults
    for (bool wide : {false, true}) {
        if (wide && !processorHasWideRegisters()) GTEST_SKIP() << noWideRegisters;
        SimpleSynthBatch::setTestOptions({.wideRegisters = wide});
        for (std::size_t k = 0; k < sets.size(); ++k) {
            SCOPED_TRACE(std::to_string(k) + (wide ? " wide" : " baseline"));
            InstrumentPair pair(sets[k]);
            // Eleven voices (two full groups of four lanes and a part group), started at
            // different times and pitches, so that notes start, overlap and end in the middle
            // of blocks.
            for (int block = 0; block < 60; ++block) {
                if (block % 8 == 0) {
                    for (int v = 0; v < 10; ++v) pair.noteOn(v, 110.0f + 97.0f * v + block, 0);
                }
                if (block == 3) pair.noteOn(12, 700, 0);
                pair.renderAndCompare(block % 3 == 0 ? 1000 : 777);
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
        SimpleSynthBatch::setTestOptions({.wideRegisters = true});
        if (HasFailure()) return;
    }
}

TEST(SimpleSynthBatch, AllThirtyTwoVoicesOfAnInstrumentMatchThePlainVoicesInBothInstructionSets) {
    // Every lane of two full passes busy, notes of different lengths so that some sit in their
    // sustain (a steady cutoff) while others sweep, start late or end mid-block.
    for (bool wide : {false, true}) {
        if (wide && !processorHasWideRegisters()) GTEST_SKIP() << noWideRegisters;
        SimpleSynthBatch::setTestOptions({.wideRegisters = wide});
        for (int k = 0; k < SynthParameterSets::setCount; ++k) {
            SCOPED_TRACE(std::to_string(k) + (wide ? " wide" : " baseline"));
            InstrumentPair pair(SynthParameterSets::byInstrument[k]);
            for (PolyphonicSynth* synth : {pair.plain.get(), pair.batched.get()})
                for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
                    synth->voices[v].setParameter("noteLength", 0.02f + 0.01f * (v % 7), true);
            for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
                pair.noteOn(v, 90.0f + 41.0f * v, 37 * (v % 5));
            for (int block = 0; block < 12; ++block) {
                pair.renderAndCompare(block % 2 == 0 ? 512 : 301);
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
        SimpleSynthBatch::setTestOptions({.wideRegisters = true});
        if (HasFailure()) return;
    }
}

TEST(SimpleSynthBatch, StartDelaysCountDownAsInThePlainVoice) {
    InstrumentPair pair(SynthParameterSets::playerFired);
    // 0 starts at once, and 1, 2 and 5 end within a lane group or just past it. 600 and 3000 are
    // longer than a block, so the countdown must carry over in the voice's state. For the negative
    // delay the two paths only have to agree.
    const int delays[] = {0, 1, 2, 5, 600, 3000, -4};
    for (int v = 0; v < 7; ++v) pair.noteOn(v, 300.0f + 50 * v, delays[v]);
    for (int block = 0; block < 30; ++block) {
        pair.renderAndCompare(block % 2 == 0 ? 512 : 100);
        if (HasFailure()) return;
    }
}

TEST(SimpleSynthBatch, FilterBlowUpsAreClearedAsInThePlainVoice) {
    InstrumentPair pair(SynthParameterSets::enemyFired);
    // A resonance of 6 makes the filters run away by themselves, so the clearing is exercised even
    // before any value is poisoned.
    for (PolyphonicSynth* synth : {pair.plain.get(), pair.batched.get()})
        for (SimpleSynth& voice : synth->voices) voice.setParameter("filterRes", 6, true);  // unstable
    for (int v = 0; v < 6; ++v) pair.noteOn(v, 200.0f + 150 * v, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int block = 0; block < 20; ++block) {
        if (block == 4) {
            // Poison a few filters mid-note, the same way in both instruments.
            for (PolyphonicSynth* synth : {pair.plain.get(), pair.batched.get()}) {
                // Takes a voice's state, replaces the one filter field chosen by the member
                // pointer and puts the whole state back, so the rest of the note goes on
                // unchanged.
                auto poison = [synth](int v, double LadderLowPass::*value, double with) {
                    VoiceState state = synth->voices[v].state();
                    state.filter.*value = with;
                    synth->voices[v].setState(state);
                };
                // Voices 0 and 4 play on without poison beside the others, so a clearing that
                // spilled over into neighbouring lanes would show up in them.
                poison(1, &LadderLowPass::y2, nan);
                poison(2, &LadderLowPass::y4, inf);
                // A finite number, but too large for a float and too large to be squared as a
                // double, so a test for infinity alone would not catch it at once.
                poison(3, &LadderLowPass::y4, 1e300);
                poison(5, &LadderLowPass::x0Previous, -inf);
            }
        }
        pair.renderAndCompare(block % 2 == 0 ? 1024 : 333);
        if (HasFailure()) return;
    }
    // The exact comparison above would also accept the same infinity in both voices, so the
    // filters are checked here for being finite at all.
    for (const SimpleSynth& voice : pair.batched->voices) {
        EXPECT_TRUE(std::isfinite(voice.state().filter.y4));
        EXPECT_TRUE(std::isfinite(voice.state().filter.x0Previous));
    }
}

TEST(SimpleSynthBatch, TheWholeSounderStaysWithinOneHundredThousandthOfThePlainComputation) {
    auto plain = std::make_unique<TundrelixSounder>();
    auto batched = std::make_unique<TundrelixSounder>();
    for (PolyphonicSynth& synth : plain->synths) synth.setTestOptions({.referenceRendering = true});
    for (TundrelixSounder* s : {plain.get(), batched.get()})
        for (int i = 0; i < PitchTable::entryCount; ++i) s->pitches.setEntry(i, 180.0f * (1 + 0.15f * i));
    GameSoundScript scriptA(99), scriptB(99);
    const std::vector<float> a = scriptA.play(*plain, 60 * 8);
    const std::vector<float> b = scriptB.play(*batched, 60 * 8);
    ASSERT_EQ(a.size(), b.size());
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(double(a[i]) - b[i]));
    EXPECT_LT(worst, 1e-5);

    // And with every one of the 192 voices playing at once.
    for (TundrelixSounder* s : {plain.get(), batched.get()})
        for (int k = 0; k < TundrelixSounder::instrumentCount; ++k)
            for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
                s->synths[k].voices[v].noteOn(100.0f + 13 * v, 0);
    std::vector<float> fullA(2 * 8192), fullB(2 * 8192);
    plain->render(nullptr, fullA.data(), 8192);
    batched->render(nullptr, fullB.data(), 8192);
    worst = 0;
    for (std::size_t i = 0; i < fullA.size(); ++i)
        worst = std::max(worst, std::fabs(double(fullA[i]) - fullB[i]));
    EXPECT_LT(worst, 1e-5);
}

TEST(SimpleSynthBatch, VoicesOfSeveralInstrumentsSharingALaneGroupEachAddIntoTheirOwnBuffer) {
    // Four instruments of 3, 2, 1 and 6 playing voices: the groups of four lanes hold voices of
    // two, three and one instrument, so every arrangement of buffers within a group occurs.
    constexpr int instruments = 4;
    const int playing[instruments] = {3, 2, 1, 6};
    const float* sets[instruments] = {SynthParameterSets::playerFired, SynthParameterSets::editEvent,
                                      SynthParameterSets::pickup, SynthParameterSets::enemyDestroyed};
    constexpr int voicesEach = 8;
    constexpr int frames = 700;
    for (bool wide : {true, false}) {
        SimpleSynthBatch::setTestOptions({.wideRegisters = wide});
        SCOPED_TRACE(wide ? "wide" : "baseline");
        std::unique_ptr<SimpleSynth[]> plain[instruments], batched[instruments];
        std::vector<float> plainOut[instruments], batchedOut[instruments];
        SimpleSynthBatch::Target targets[instruments];
        for (int k = 0; k < instruments; ++k) {
            plain[k] = std::make_unique<SimpleSynth[]>(voicesEach);
            batched[k] = std::make_unique<SimpleSynth[]>(voicesEach);
            for (int v = 0; v < voicesEach; ++v) {
                for (unsigned int p = 0; p < 16; ++p) {
                    plain[k][v].setParameter(plain[k][v].parameterName(p), sets[k][p], true);
                    batched[k][v].setParameter(batched[k][v].parameterName(p), sets[k][p], true);
                }
                if (v < playing[k]) {
                    plain[k][v].noteOn(150.0f + 60 * v + 7 * k, 0);
                    batched[k][v].noteOn(150.0f + 60 * v + 7 * k, 0);
                }
            }
            plainOut[k].assign(2 * frames, 0.05f * k);
            batchedOut[k].assign(2 * frames, 0.05f * k);
            targets[k] = {batched[k].get(), voicesEach, batchedOut[k].data()};
        }
        for (int block = 0; block < 6; ++block) {
            for (int k = 0; k < instruments; ++k)
                for (int v = 0; v < voicesEach; ++v) plain[k][v].render(plainOut[k].data(), frames);
            SimpleSynthBatch::render(targets, instruments, frames);
            for (int k = 0; k < instruments; ++k) {
                SCOPED_TRACE("instrument " + std::to_string(k));
                for (int i = 0; i < 2 * frames; ++i)
                    ASSERT_NEAR(plainOut[k][i], batchedOut[k][i], 1e-6)
                        << "block " << block << " sample " << i;
                for (int v = 0; v < voicesEach; ++v) expectSameVoiceState(plain[k][v], batched[k][v]);
            }
        }
    }
    SimpleSynthBatch::setTestOptions({.wideRegisters = true});
}
