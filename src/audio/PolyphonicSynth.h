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

    SimpleSynth voices[voiceCount];
    // Renders with the voices' plain computation instead of the fast one (for comparisons).
    // Atomic, so that a test may switch it while the audio thread renders; the flag guards
    // no other data, so relaxed order is enough on both sides.
    std::atomic<bool> referenceRendering{false};
};
