// WaveTables: building the band-limited tables from sine partials.
#include "audio/WaveTables.h"

#include <cmath>

namespace {
// Highest partial + 1 of the richest table; each further table halves it.
constexpr int richestPartialLimit = 128;
constexpr float twoPi = 6.283185f;

// Adds partial n (amplitude 0.5 / n) to a table, with the phase a accumulated in floats.
void addPartial(float* table, int n) {
    float a = 0;
    const float step = 1.0f / WaveTables::tableLength;
    for (int j = 0; j < WaveTables::tableLength; ++j) {
        float angle = a * static_cast<float>(n) * twoPi;
        table[j] += std::sin(angle) / static_cast<float>(n) * 0.5f;
        a += step;
    }
}
}  // namespace

WaveTables::WaveTables() : samples{} {
    for (int t = 0; t < tablesPerWave; ++t) {
        int limit = richestPartialLimit >> t;
        for (int n = 1; n < limit; ++n) addPartial(samples[t], n);
        for (int n = 1; n < 2 * limit; n += 2) addPartial(samples[tablesPerWave + t], n);
    }
}

const WaveTables& WaveTables::instance() {
    static const WaveTables tables;
    return tables;
}

int WaveTables::tableFor(float frequency) {
    // Upper frequency bound in Hz of tables 0..5; anything higher reads table 6.
    static constexpr float bounds[tablesPerWave - 1] = {440, 660, 880, 1100, 1320, 1540};
    for (int t = 0; t < tablesPerWave - 1; ++t)
        if (frequency <= bounds[t]) return t;
    return tablesPerWave - 1;
}
