// PolyphonicSynth: one instrument of 32 identical voices sharing one parameter set.
//
// Each new note goes to the first idle voice; when all 32 are busy the note is dropped.
// Notes start on the game thread, the voices render on the audio thread.
#pragma once

#include <atomic>

#include "audio/SimpleSynth.h"

class PolyphonicSynth {
public:
    static constexpr int voiceCount = 32;

    // Applies a parameter set (final values, indices 0..15) to every voice. A set of the wrong
    // length prints a message on standard error and changes nothing.
    void applyParameters(int count, const float* values);
    // Starts a note on the first idle voice, or drops it when every voice is playing.
    void startNote(float frequency);
    // Adds every playing voice into the interleaved stereo buffer, voices in index order.
    void render(float* frames, int frameCount);

    // The synth's test options: switches that exist only so that tests and benchmarks can
    // compare its ways of rendering the same notes; the game leaves them as they are.
    struct TestOptions {
        // The voices' plain computation, one voice after another, instead of the batched
        // one: the reference the batched voices are compared with.
        bool referenceRendering = false;
    };
    // Takes the options; a test may call it while the audio thread renders.
    void setTestOptions(const TestOptions& options);
    TestOptions testOptions() const;

    SimpleSynth voices[voiceCount];

private:
    // The options as the audio thread reads them. Each flag guards no other data, so relaxed
    // order is enough on both sides.
    std::atomic<bool> referenceRendering{false};
};
