// SimpleSynth: the game's synthesiser voice.
//
// A sawtooth/square wavetable oscillator pair plus a slightly detuned second sawtooth, a
// four-pole resonant low-pass with its own envelope, tanh distortion and an amplitude
// envelope. A note runs a fixed time (twice `noteLength` seconds) through attack, sustain
// and release and the voice then falls idle by itself; there is no note-off. Works at 44100 Hz.
#pragma once

#include <string>

#include "audio/LadderLowPass.h"
#include "audio/MonophonicSynth.h"

class SimpleSynth final : public MonophonicSynth {
public:
    static constexpr float sampleRateHz = 44100;
    // Stored parameter sets hold indices 0..15; "level" (16) is reachable but not counted.
    static constexpr int storedParameterCount = 16;
    static constexpr unsigned int lastParameterIndex = 16;

    SimpleSynth();

    void render(float* frames, int count) override;
    void noteOn(float frequency, int delaySamples) override;
    void setParameter(const std::string& name, float value, bool raw) override;
    int parameterCount() override { return storedParameterCount; }
    float parameter(unsigned int index) override;
    std::string parameterName(unsigned int index) override;

    // The curves of the envelopes: S_k(x) = x / (x + k (x - 1)), 0 and 1 at the ends.
    static float curve(float x, float k);
    // Slow start (k = -9, 0.1 at one half) and fast start (k = -1/3, about 0.75 at one half).
    static float slowCurve(float x) { return curve(x, slowCurveK); }
    static float fastCurve(float x) { return curve(x, fastCurveK); }
    static constexpr float slowCurveK = -9.0f;
    static constexpr float fastCurveK = -0.33333337f;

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
    const float* sawTable = nullptr;
    const float* squareTable = nullptr;
    float phase = 0;  // table samples, [0, 1024]
    float detunePhase = 0;
    float frequency = 440;  // Hz
    float detuneFrequency = 439;
    LadderLowPass filter;
    float noteTime = 0;  // seconds since the note started
    float timeStep = 1.0f / 44100;
    bool delayPending = false;
    int delayCounter = 0;  // samples
};
