// SynthParameterSets: the six built-in instrument sounds of the game.
//
// Each set holds the final values of voice parameters 0..15 ("waveAmount" to
// "detunedSawAmount"), applied with raw = true; "level" is not part of a set.
#pragma once

class SynthParameterSets {
public:
    static constexpr int valueCount = 16;
    static constexpr int setCount = 6;

    static const float playerFired[valueCount];
    static const float enemyDestroyed[valueCount];
    static const float editEvent[valueCount];
    static const float mineDestroyed[valueCount];
    static const float pickup[valueCount];
    static const float enemyFired[valueCount];

    // The sets in instrument order: player fired, enemy destroyed, edit, mine destroyed,
    // pickup, enemy fired.
    static const float* const byInstrument[setCount];
};
