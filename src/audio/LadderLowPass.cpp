// LadderLowPass: coefficients and the per-sample step of the voice filter.
#include "audio/LadderLowPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

LadderLowPass::LadderLowPass() {
    clearState();
    set(440, 0.9);
}

void LadderLowPass::set(double cutoffHz, double resonanceAmount) {
    cutoff = std::max(cutoffHz, minimumCutoffHz);
    resonance = resonanceAmount;
    double f = 2 * cutoff * sampleTime;
    p = f * (1.8 - 0.8 * f);
    k = 2 * p - 1;
    double q = (1 - p) * 1.386249;
    r = resonance * (q * q + 12 + 6 * q) / (q * q + 12 - 6 * q);
}

void LadderLowPass::clearState() {
    y1 = y2 = y3 = y4 = 0;
    x0Previous = y1Previous = y2Previous = y3Previous = 0;
}

float LadderLowPass::process(double input) {
    x = input - r * y4;
    if (x == -HUGE_VAL) clearState();
    y1 = x * p + x0Previous * p - k * y1;
    y2 = y1 * p + y1Previous * p - k * y2;
    y3 = y2 * p + y2Previous * p - k * y3;
    y4 = y3 * p + y3Previous * p - k * y4;
    if (std::isnan(y4)) clearState();
    y4 = y4 - y4 * y4 * y4 / 6;
    if (std::isinf(y4)) clearState();
    // An infinite input or stage value turns into NaN in the clipper (inf - inf), which the
    // checks above let through; it would then sit in the state and, once out of the voice,
    // in the echo lines for good. A value beyond the float range would leave as infinity.
    // Such a sample is silence and starts from a clean state.
    if (!(std::fabs(y4) <= std::numeric_limits<float>::max()) || !std::isfinite(x)) {
        clearState();
        x = 0;
        return 0;
    }
    x0Previous = x;
    y1Previous = y1;
    y2Previous = y2;
    y3Previous = y3;
    return static_cast<float>(y4);
}
