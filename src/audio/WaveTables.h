// WaveTables: the process-wide band-limited sawtooth and square tables the voices read.
//
// Seven sawtooths and seven squares of 1024 samples, each with fewer partials than the one
// before, so that higher notes read a table whose partials stay below half the sample rate.
// Built once, on first use, and never changed afterwards.
#pragma once

class WaveTables {
public:
    static constexpr int tableLength = 1024;
    // Tables per waveform; sawtooths are tables 0..6, squares 7..13.
    static constexpr int tablesPerWave = 7;
    static constexpr int tableCount = 2 * tablesPerWave;

    // The one instance, built on the first call.
    static const WaveTables& instance();

    // Sawtooth or square table number `index` (0..6, fewer partials as the number grows).
    const float* saw(int index) const { return samples[index]; }
    const float* square(int index) const { return samples[tablesPerWave + index]; }
    // Table number for a note at this frequency in Hz (0 up to 440 Hz, 6 above 1540 Hz).
    static int tableFor(float frequency);

    float samples[tableCount][tableLength];

private:
    WaveTables();
};
