// Tests of the game's sounder: silence, the pitch of a note in the output, the echoes, full
// instruments, aliased buffers, long blocks and sound-file offers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "audio/VorbisfileLoader.h"
#include "frame/Paths.h"
#include "game/shared/TundrelixSounder.h"
#include "support/AudioAnalysis.h"
#include "support/GameSoundScript.h"

namespace {

constexpr int sampleRate = 44100;

std::unique_ptr<TundrelixSounder> sounderWithPitches(float firstHz) {
    auto sounder = std::make_unique<TundrelixSounder>();
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, firstHz * (1 + 0.125f * i));
    return sounder;
}

std::vector<float> renderFrames(TundrelixSounder& sounder, int frames, int block = 4096) {
    std::vector<float> out(2 * frames);
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        sounder.render(nullptr, out.data() + 2 * done, n);
    }
    return out;
}

// The strongest frequency of the left channel between two bounds, in 1 Hz steps.
double strongestFrequency(const std::vector<float>& stereo, int firstFrame, int frames, double low,
                          double high) {
    return AudioAnalysis::dominantFrequency(AudioAnalysis::channelOf(stereo, 2, 0), firstFrame,
                                            firstFrame + frames, sampleRate, low, high, 1);
}

// The level of the left channel over `frames` frames.
double rms(const std::vector<float>& stereo, int firstFrame, int frames) {
    return AudioAnalysis::rms(AudioAnalysis::channelOf(stereo, 2, 0), firstFrame, firstFrame + frames);
}

}  // namespace

TEST(TundrelixSounder, RendersSilenceOverWhateverWasInTheBlockWhenNoNoteWasPlayed) {
    auto sounder = std::make_unique<TundrelixSounder>();
    std::vector<float> block(2 * 4096, 0.7f);
    sounder->render(block.data(), block.data(), 4096);
    for (float v : block) ASSERT_EQ(v, 0.0f);
}

TEST(TundrelixSounder, PlayerFiredAtEntry220PlaysAt880Hz) {
    auto sounder = sounderWithPitches(220);
    sounder->playPlayerFired(0);
    EXPECT_FLOAT_EQ(sounder->synths[0].voices[0].state().frequency, 880);  // 2 x 220 x octave 2
    // Measured in the output, before the first echo comes in.
    const std::vector<float> out = renderFrames(*sounder, 4096);
    EXPECT_NEAR(strongestFrequency(out, 0, 4096, 100, 5000), 880, 3);
}

TEST(TundrelixSounder, EveryTriggerPlaysItsOwnInstrumentAtItsPitchRule) {
    struct Case {
        void (TundrelixSounder::*trigger)(float);
        int instrument;
        float hz;  // at pitch entry 3 = 220 x 1.375, before the instrument's octave
    };
    const float p = 220 * 1.375f;
    const Case cases[] = {{&TundrelixSounder::playPlayerFired, 0, 2 * p * 2},
                          {&TundrelixSounder::playEnemyDestroyed, 1, p * 0.5f},
                          {&TundrelixSounder::playEditEvent, 2, p},
                          {&TundrelixSounder::playMineDestroyed, 3, p * 0.5f},
                          {&TundrelixSounder::playPickup, 4, p * 2},
                          {&TundrelixSounder::playEnemyFired, 5, p}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        auto sounder = sounderWithPitches(220);
        (sounder.get()->*c.trigger)(0.45f);  // trunc(0.45 x 7.99) = entry 3
        for (int i = 0; i < TundrelixSounder::instrumentCount; ++i)
            EXPECT_EQ(sounder->synths[i].voices[0].isPlaying(), i == c.instrument) << i;
        EXPECT_FLOAT_EQ(sounder->synths[c.instrument].voices[0].state().frequency, c.hz);
        // Measured once the filter sweeps have settled and before the first echo.
        const std::vector<float> out = renderFrames(*sounder, 8192);
        EXPECT_NEAR(strongestFrequency(out, 3840, 1664, 60, 3000), c.hz, 3);
    }
}

TEST(TundrelixSounder, EchoRepeatsEveryEighthSecondAtThreeQuartersOfTheLevelBefore) {
    auto sounder = sounderWithPitches(220);
    // A short note (0.04 s) so that the note and its repeats do not overlap.
    for (SimpleSynth& voice : sounder->synths[0].voices) voice.setParameter("noteLength", 0.02f, true);
    sounder->playPlayerFired(0);
    const int note = int(0.04 * sampleRate);
    const std::vector<float> out = renderFrames(*sounder, sampleRate);
    // The sound starts once it has passed the limiter's look-ahead (its first sample, of the
    // oscillator at phase 0, is 0); the repeat starts about 0.125 s (5512 samples) after that.
    int start = 0;
    while (start < sampleRate && out[2 * start] == 0) ++start;
    EXPECT_EQ(start, PeakLimiter::delayFrames + 1);
    int onset = -1;
    for (int f = start + note + 10; f < sampleRate && onset < 0; ++f)
        if (out[2 * f] != 0) onset = f;
    EXPECT_NEAR(onset - start, 5512, 3);
    // Dry and first echo both come at the wet mix of 0.5; every later repeat at 0.75 of the
    // one before.
    const double dry = rms(out, start, note);
    double previous = rms(out, start + 5512, note);
    EXPECT_NEAR(previous / dry, 1.0, 0.01);
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const double level = rms(out, start + 5512 * n, note);
        EXPECT_NEAR(level / previous, 0.75, 0.01);
        previous = level;
    }
    EXPECT_FALSE(sounder->synths[0].voices[0].isPlaying());
}

TEST(TundrelixSounder, EveryInstrumentsEchoHasItsOwnDelayAndRepeatsAtThreeQuartersOfTheLevel) {
    struct Case {
        const char* instrument;
        int index;
        void (TundrelixSounder::*trigger)(float);
        double delaySeconds;
    };
    const Case cases[] = {
        {"player fired", 0, &TundrelixSounder::playPlayerFired, 0.125},
        {"enemy destroyed", 1, &TundrelixSounder::playEnemyDestroyed, 0.25},
        {"edit", 2, &TundrelixSounder::playEditEvent, 0.33},
        {"mine destroyed", 3, &TundrelixSounder::playMineDestroyed, 0.167},
        {"pickup", 4, &TundrelixSounder::playPickup, 0.167},
        {"enemy fired", 5, &TundrelixSounder::playEnemyFired, 0.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        auto sounder = sounderWithPitches(220);
        // A short note (0.04 s) so that the note and its repeats do not overlap.
        for (SimpleSynth& voice : sounder->synths[c.index].voices)
            voice.setParameter("noteLength", 0.02f, true);
        ((*sounder).*c.trigger)(0);
        const int note = int(0.04 * sampleRate);
        const std::vector<float> left =
            AudioAnalysis::channelOf(renderFrames(*sounder, 2 * sampleRate), 2, 0);
        const std::size_t start = AudioAnalysis::firstAbove(left, 0);
        ASSERT_LT(start, left.size());
        // The first repeat starts one delay (less a sample) after the sound.
        const double delay = c.delaySeconds * sampleRate;
        const std::size_t onset = AudioAnalysis::firstAbove(left, 0, start + note + 10);
        EXPECT_NEAR(double(onset - start), delay, 3);
        // Dry and first echo both come at the wet mix of 0.5; every later repeat at 0.75 of
        // the one before.
        auto levelOfRepeat = [&](int n) {
            const std::size_t from = start + static_cast<std::size_t>(std::lround(n * (delay - 1)));
            return AudioAnalysis::rms(left, from, from + note);
        };
        const double dry = levelOfRepeat(0);
        ASSERT_GT(dry, 1e-4);
        EXPECT_NEAR(levelOfRepeat(1) / dry, 1.0, 0.01);
        for (int n = 2; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_NEAR(levelOfRepeat(n) / levelOfRepeat(n - 1), 0.75, 0.01);
        }
    }
}

TEST(TundrelixSounder, AThirtyThirdNoteWithinOneNoteLengthIsSilent) {
    auto with33 = sounderWithPitches(220);
    auto with32 = sounderWithPitches(220);
    for (int n = 0; n < 32; ++n) {
        with33->playEnemyFired(0);
        with32->playEnemyFired(0);
    }
    with33->playEnemyFired(1);  // would be the only note at entry 7
    for (const SimpleSynth& voice : with33->synths[5].voices) EXPECT_FLOAT_EQ(voice.state().frequency, 220);
    const std::vector<float> a = renderFrames(*with33, 20000);
    const std::vector<float> b = renderFrames(*with32, 20000);
    EXPECT_EQ(a, b);
}

TEST(TundrelixSounder, EchoesCarryOnAfterEveryVoiceFellIdle) {
    auto sounder = sounderWithPitches(220);
    sounder->playEnemyDestroyed(0.5f);
    renderFrames(*sounder, sampleRate / 2);  // the note lasts about 0.21 s
    ASSERT_FALSE(sounder->synths[1].voices[0].isPlaying());
    const std::vector<float> tail = renderFrames(*sounder, sampleRate / 4);
    EXPECT_GT(rms(tail, 0, sampleRate / 4), 1e-4);
}

TEST(TundrelixSounder, InputAliasingTheOutputGivesTheSameBlockAsSeparateBuffers) {
    auto aliased = sounderWithPitches(300);
    auto separate = sounderWithPitches(300);
    for (TundrelixSounder* s : {aliased.get(), separate.get()}) {
        s->playPlayerFired(0.1f);
        s->playEditEvent(0.7f);
        s->playMineDestroyed(0.3f);
    }
    for (int call = 0; call < 10; ++call) {
        std::vector<float> block(2 * 4096, 0.3f), input(2 * 4096, 0.3f), output(2 * 4096, -0.2f);
        aliased->render(block.data(), block.data(), 4096);
        separate->render(input.data(), output.data(), 4096);
        ASSERT_EQ(block, output) << call;
    }
}

TEST(TundrelixSounder, BlocksLongerThanTheMixBuffersGiveTheSameSoundAsShortOnes) {
    auto whole = sounderWithPitches(250);
    auto pieces = sounderWithPitches(250);
    for (TundrelixSounder* s : {whole.get(), pieces.get()}) {
        for (int i = 0; i < 6; ++i) s->playEnemyFired(i / 6.0f);
        s->playPickup(0.9f);
        s->playEditEvent(0.2f);
    }
    const int frames = 3 * TundrelixSounder::maxBlockFrames + 1234;
    std::vector<float> a(2 * frames + 16, 42.0f);
    whole->render(nullptr, a.data(), frames);
    const std::vector<float> b = renderFrames(*pieces, frames, 1000);
    for (int i = 0; i < 2 * frames; ++i) ASSERT_EQ(a[i], b[i]) << i;
    for (int i = 2 * frames; i < 2 * frames + 16; ++i) ASSERT_EQ(a[i], 42.0f) << "written past the block";
}

TEST(TundrelixSounder, AnOfferedSoundFileIsReleasedAndChangesNothing) {
    auto offered = sounderWithPitches(220);
    auto plain = sounderWithPitches(220);
    VorbisfileLoader::Creator creator;
    std::shared_ptr<SoundFileLoader> loader = creator.create(L"no-such-sound.ogg");
    offered->addSoundFile(loader);
    EXPECT_EQ(loader.use_count(), 1);
    offered->playPickup(0.5f);
    plain->playPickup(0.5f);
    EXPECT_EQ(renderFrames(*offered, 8192), renderFrames(*plain, 8192));
}

TEST(TundrelixSounder, EmptyAndNegativeBlocksWriteNothing) {
    auto sounder = sounderWithPitches(220);
    sounder->playPlayerFired(0);
    float untouched[4] = {5, 5, 5, 5};
    sounder->render(nullptr, untouched, 0);
    sounder->render(nullptr, untouched, -7);
    for (float v : untouched) EXPECT_EQ(v, 5);
}

TEST(TundrelixSounder, ABusyGameInEveryShippedScaleStaysAudibleAndBelowFullScale) {
    const std::filesystem::path pitches = std::filesystem::path(exeFolder()) / "pitches";
    ASSERT_TRUE(std::filesystem::is_directory(pitches));
    for (const auto& scale : std::filesystem::directory_iterator(pitches)) {
        SCOPED_TRACE(scale.path().filename().string());
        auto sounder = std::make_unique<TundrelixSounder>();
        sounder->pitches.loadFile(scale.path().wstring());
        GameSoundScript script(777);
        const std::vector<float> out = script.play(*sounder, 60 * 10);
        double peak = 0, sum = 0;
        for (float v : out) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(double(v)));
            sum += double(v) * v;
        }
        // Full scale is where the 16-bit device output clips.
        EXPECT_LT(peak, 1.0);
        EXPECT_GT(std::sqrt(sum / out.size()), 0.01);
    }
}

TEST(TundrelixSounder, EchoesDecayToZeroInsteadOfDenormalsAndTheCallersFloatModeIsKept) {
    auto sounder = sounderWithPitches(220);
    for (int i = 0; i < TundrelixSounder::instrumentCount; ++i) {
        sounder->synths[i].startNote(440);
    }
    // 200 seconds: a note's echoes at 0.75 a repeat pass the smallest normal float within a
    // minute, and then stay denormal for ever unless they are flushed.
    std::vector<float> block(2 * 4096);
    for (int done = 0; done < 200 * sampleRate; done += 4096) sounder->render(nullptr, block.data(), 4096);
    for (const StereoDelay& echo : sounder->echoes) {
        int denormal = 0;
        for (int i = 0; i < StereoDelay::lineLength; ++i) {
            if (std::fpclassify(echo.lineLeft[i]) == FP_SUBNORMAL ||
                std::fpclassify(echo.lineRight[i]) == FP_SUBNORMAL)
                ++denormal;
        }
        EXPECT_EQ(denormal, 0);
    }
    // Outside render this thread still computes denormals.
    volatile float smallest = std::numeric_limits<float>::min();
    const float half = smallest / 2;
    EXPECT_EQ(std::fpclassify(half), FP_SUBNORMAL);
}
