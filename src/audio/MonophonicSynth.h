// MonophonicSynth: one synthesiser voice that plays one fixed-length note at a time.
//
// The owner starts a note with noteOn on the game thread and renders the voice on the audio
// thread. The two hand the voice over through `playing` only: noteOn stores it last, with
// release order, and the audio side loads it first, with acquire order, and is the only one
// that clears it (again with release order) when the note has run out.
#pragma once

#include <atomic>
#include <string>

class MonophonicSynth {
public:
    virtual ~MonophonicSynth() = default;

    // Adds `count` interleaved stereo frames of this voice into `frames` (the same value to
    // both channels). Does nothing while the voice is idle; may stop early when the note ends.
    virtual void render(float* frames, int count) = 0;
    // Starts a note at `frequency` Hz (before the voice's octave multiplier) after a start
    // delay counted in samples.
    virtual void noteOn(float frequency, int delaySamples) = 0;
    // Sets the parameter with exactly this name; any other name is ignored. A normalised
    // value is mapped to the parameter's range unless `raw` is set.
    virtual void setParameter(const std::string& name, float value, bool raw) = 0;
    // Number of parameters a stored parameter set holds.
    virtual int parameterCount() = 0;
    // Stored value of a parameter by index; 0 for an unknown index.
    virtual float parameter(unsigned int index) = 0;
    // Name of a parameter by index; "" for an unknown index.
    virtual std::string parameterName(unsigned int index) = 0;

    // True from noteOn until the note has run out.
    bool isPlaying() const { return playing.load(std::memory_order_acquire); }

    std::atomic<bool> playing{false};
};
