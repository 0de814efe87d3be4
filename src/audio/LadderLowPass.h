// LadderLowPass: the voice's four-pole resonant low-pass filter, computed in doubles.
//
// Each stage is a one-pole low-pass fed by the previous one, with the last stage fed back
// into the input for resonance and soft-clipped by a cubic. A blow-up (an infinite or NaN
// value anywhere in the chain) clears the state, so the filter recovers at the next sample.
#pragma once

class LadderLowPass {
public:
    // Lowest cutoff in Hz; lower requests are raised to it.
    static constexpr double minimumCutoffHz = 50;

    LadderLowPass();

    // Sets the cutoff in Hz and the resonance (0..1) and recomputes the coefficients; the
    // state is kept.
    void set(double cutoffHz, double resonanceAmount);
    void setCutoff(double cutoffHz) { set(cutoffHz, resonance); }
    void setResonance(double resonanceAmount) { set(cutoff, resonanceAmount); }
    // Filters one input sample.
    float process(double input);
    // Zeroes the eight state values.
    void clearState();

    double cutoff = 440;
    double resonance = 0.9;
    double sampleRate = 44100;
    double sampleTime = 1.0 / 44100;
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    double x0Previous = 0, y1Previous = 0, y2Previous = 0, y3Previous = 0;
    double x = 0;
    double r = 0, p = 0, k = 0;
};
