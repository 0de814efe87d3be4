// Tests of the game's sounder: silence, the pitch of a note in the output, the echoes, full
// instruments, aliased buffers, long blocks and sound-file offers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/VorbisfileLoader.h"
#include "frame/Paths.h"
#include "game/TundrelixSounder.h"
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
    EXPECT_FLOAT_EQ(sounder->synths[0].voices[0].frequency, 880);  // 2 x 220 x octave 2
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
        EXPECT_FLOAT_EQ(sounder->synths[c.instrument].voices[0].frequency, c.hz);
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
    // The repeat starts about 0.125 s (5512 samples) after the sound.
    int onset = -1;
    for (int f = note + 10; f < sampleRate && onset < 0; ++f)
        if (out[2 * f] != 0) onset = f;
    EXPECT_NEAR(onset, 5512, 3);
    // Dry and first echo both come at the wet mix of 0.5; every later repeat at 0.75 of the
    // one before.
    const double dry = rms(out, 0, note);
    double previous = rms(out, 5512, note);
    EXPECT_NEAR(previous / dry, 1.0, 0.01);
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const double level = rms(out, 5512 * n, note);
        EXPECT_NEAR(level / previous, 0.75, 0.01);
        previous = level;
    }
    EXPECT_FALSE(sounder->synths[0].voices[0].isPlaying());
}

TEST(TundrelixSounder, AThirtyThirdNoteWithinOneNoteLengthIsSilent) {
    auto with33 = sounderWithPitches(220);
    auto with32 = sounderWithPitches(220);
    for (int n = 0; n < 32; ++n) {
        with33->playEnemyFired(0);
        with32->playEnemyFired(0);
    }
    with33->playEnemyFired(1);  // would be the only note at entry 7
    for (const SimpleSynth& voice : with33->synths[5].voices) EXPECT_FLOAT_EQ(voice.frequency, 220);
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
