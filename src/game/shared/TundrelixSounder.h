// TundrelixSounder: the game's sound, six synthesised instruments with their own echoes.
//
// One instrument per kind of game event, each a 32-voice PolyphonicSynth followed by a
// StereoDelay. The game thread starts notes through the play... triggers, whose pitch comes
// from the current game's pitch table; the audio thread mixes everything in `render`. The
// object is large (delay lines, mix buffers and 192 voices held by value): make it on the heap.
#pragma once

#include <atomic>
#include <memory>

#include "audio/PeakLimiter.h"
#include "audio/PitchTable.h"
#include "audio/PolyphonicSynth.h"
#include "audio/Sounder.h"
#include "audio/StereoDelay.h"

class TundrelixSounder : public Sounder {
public:
    static constexpr int instrumentCount = 6;
    // Largest block mixed at once, in stereo frames; longer blocks are mixed in slices.
    static constexpr int maxBlockFrames = 8192;

    TundrelixSounder();

    // Always two channels at 44100 Hz, whatever the device reported; `input` is ignored and
    // may be the same memory as `output`. Allocates nothing and takes no lock.
    void render(const float* input, float* output, int frameCount) override;
    // The game plays no sound files: the loader is released.
    void addSoundFile(std::shared_ptr<SoundFileLoader> loader) override;

    // One note on the event's instrument; x in [0, 1] selects the pitch from the table.
    void playPlayerFired(float x);
    void playEnemyDestroyed(float x);
    void playEditEvent(float x);
    void playMineDestroyed(float x);
    void playPickup(float x);
    void playEnemyFired(float x);
    // Loads a new random scale into the pitch table; called when a game starts.
    void choosePitches();

    PolyphonicSynth synths[instrumentCount];
    StereoDelay echoes[instrumentCount];
    // Instruments 1..5 mix into these before they are added to the output.
    float mixBuffers[instrumentCount - 1][2 * maxBlockFrames];
    // After the mix: keeps the output within full scale when many notes start together.
    PeakLimiter limiter;
    PitchTable pitches;

    // The sounder's test options: switches that exist only so that tests and benchmarks can
    // compare its ways of mixing the same notes; the game leaves them as they are.
    struct TestOptions {
        // False leaves the mix unlimited and undelayed.
        bool limiting = true;
    };
    // Takes the options; a test may call it while the audio thread renders.
    void setTestOptions(const TestOptions& options);
    TestOptions testOptions() const;

private:
    void renderSlice(float* output, int frameCount);

    // The options as the audio thread reads them; the flag guards no other data (relaxed
    // order).
    std::atomic<bool> limiting{true};
};
