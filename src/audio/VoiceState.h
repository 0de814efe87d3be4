// VoiceState: what a SimpleSynth voice carries from one sample to the next while it plays.
//
// Its note's tables and frequencies (set at note start), the oscillators' read positions, the
// filter, the note time and the start delay. The voice keeps it private: its own render and
// the batched voice pass (SimpleSynthBatch), which takes it by reference into its lanes and
// back, are the only writers; everyone else reads it through SimpleSynth::state.
#pragma once

#include "audio/LadderLowPass.h"

struct VoiceState {
    const float* sawTable = nullptr;  // chosen at note start (into WaveTables)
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
