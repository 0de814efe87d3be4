// SimpleSynth: the game's synthesiser voice.
//
// A sawtooth/square wavetable oscillator pair plus a slightly detuned second sawtooth, a
// four-pole resonant low-pass with its own envelope, tanh distortion and an amplitude
// envelope. A note runs a fixed time (twice `noteLength` seconds) through attack, sustain
// and release and the voice then falls idle by itself; there is no note-off. Works at 44100 Hz.
#pragma once

#include <string>

#include "audio/MonophonicSynth.h"
#include "audio/VoiceState.h"

class SimpleSynth final : public MonophonicSynth {
public:
    static constexpr int tableSize = 1024;
    static constexpr float sampleRateHz = 44100;
    // Stored parameter sets hold indices 0..15; "level" (16) is reachable but not counted.
    static constexpr int storedParameterCount = 16;
    static constexpr unsigned int lastParameterIndex = 16;

    SimpleSynth();

    // The plain per-sample computation of the voice. The instruments mix their voices with
    // SimpleSynthBatch, which computes the same and is checked against this.
    void render(float* frames, int count) override;
    void noteOn(float frequency, int delaySamples) override;
    void setParameter(const std::string& name, float value, bool raw) override;
    int parameterCount() override { return storedParameterCount; }
    float parameter(unsigned int index) override;
    std::string parameterName(unsigned int index) override;

    // The curves of the envelopes: S_k(x) = x / (x + k (x - 1)), 0 and 1 at the ends.
    static float curve(float x, float k) { return x / (x + k * (x - 1)); }
    // Slow start (k = -9, 0.1 at one half) and fast start (k = -1/3, about 0.75 at one half).
    static float slowCurve(float x) { return curve(x, slowCurveK); }
    static float fastCurve(float x) { return curve(x, fastCurveK); }
    static constexpr float slowCurveK = -9.0f;
    static constexpr float fastCurveK = -0.33333337f;

    // Pieces of the per-sample computation, shared with SimpleSynthBatch.
    // Top of the filter's base cutoff range and of the envelope's sweep, and the floor, in Hz.
    static constexpr float cutoffRangeHz = 10975;
    static constexpr float cutoffSweepTopHz = 11025;
    static constexpr float cutoffFloorHz = 50;
    // Output gain before the level parameter.
    static constexpr float voiceGain = 0.125f;
    // Fraction of the note the attack may take at most.
    static constexpr float attackShare = 0.999f;

    // Linear read of a 1024-sample table at a phase in [0, 1024]; 1024 reads as 0.
    static float readTable(const float* table, float phase) {
        int i = static_cast<int>(phase);
        float w = phase - static_cast<float>(i);
        if (i >= tableSize) i -= tableSize;
        int next = i >= tableSize - 1 ? 0 : i + 1;
        return (1 - w) * table[i] + w * table[next];
    }
    // Table samples the read position moves per sample at `frequency` Hz.
    static float phaseStep(float frequency) {
        return static_cast<float>(tableSize) / (sampleRateHz / frequency);
    }
    // Advances a phase by one step and wraps it past 1024.
    static float advancePhase(float phase, float step) {
        constexpr float length = static_cast<float>(tableSize);
        phase += step;
        if (phase > length) phase -= length;
        // Only a frequency above the sample rate, a negative one or NaN gets here; keep the
        // read position inside the table whatever the caller asked for.
        if (!(phase >= 0 && phase <= length)) phase = wrapFar(phase);
        return phase;
    }
    static float wrapFar(float phase);
    // One envelope value at note time t: attack until `attack`, 1 until `releaseStart`, then
    // the release over `release` seconds.
    static float envelope(float t, float attack, float releaseStart, float release, bool slowAttack,
                          bool fastRelease) {
        if (t < attack) {
            float u = t / attack;
            return slowAttack ? slowCurve(u) : fastCurve(u);
        }
        if (t < releaseStart) return 1;
        // A zero release (release time 0) ends at once instead of dividing 0 by 0.
        float u = release > 0 ? (t - releaseStart) / release : 1;
        return 1 - (fastRelease ? fastCurve(u) : slowCurve(u));
    }

    float waveAmount = 0;
    float detunedSawAmount = 0;
    float filterCutoff = 0.5f;
    float filterRes = 0;
    bool filterAttackCurve = false;
    bool filterReleaseCurve = false;
    float filterAttackTime = 0.25f;
    float filterReleaseTime = 0.5f;
    float filterEnvAmount = 0.01f;
    bool attackCurve = false;
    bool releaseCurve = false;
    float attackTime = 0.25f;
    float releaseTime = 0.5f;
    float noteLength = 0.5f;  // seconds: half the note's duration
    float distGain = 1;
    float octave = 1;
    float level = 1;
    int tableLength = 1024;

    // The running state: the note's tables and frequencies, phases, filter, note time and
    // start delay.
    const VoiceState& state() const { return running; }
    // Puts the voice in a given running state, for a state no note reaches by itself (a
    // blown-up filter, a note time one step from the end). Not while the audio thread renders
    // the voice.
    void setState(const VoiceState& state) { running = state; }

private:
    // Renders the running state of many voices at once, in its lanes.
    friend class SimpleSynthBatch;

    VoiceState running;
};
