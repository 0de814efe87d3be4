// PeakLimiter: the look-ahead gain, its average and its release, frame by frame.
#include "audio/PeakLimiter.h"

#include <cmath>

namespace {
// Share of the way from the gain to the average that the release covers per frame: a time
// constant of 50 ms at 44100 Hz.
const float releaseStep = static_cast<float>(1 - std::exp(-1.0 / (0.05 * 44100)));
// A gain this close below the average (-80 dB of the signal) takes the average at once: near 1
// the release's steps fall below half a float's spacing at about 7e-5 and would stall there.
constexpr float releaseSnap = 1e-4f;
}  // namespace

PeakLimiter::PeakLimiter() {
    for (float& g : needed) g = 1;
    for (float& g : smallest) g = 1;
}

void PeakLimiter::process(float* frames, int frameCount) {
    for (int frame = 0; frame < frameCount; ++frame) {
        float* sample = frames + 2 * frame;
        const float left = sample[0], right = sample[1];
        const float peak = std::fmax(std::fabs(left), std::fabs(right));
        const float need = peak > threshold ? threshold / peak : 1.0f;

        const int slot = position;
        const int next = slot + 1 == lookAheadFrames ? 0 : slot + 1;
        if (need == 1 && neededBelowOne == 0 && smallestBelowOne == 0 && releasedGain == 1) {
            // Nothing in the window needs limiting (every needed and smallest value is 1): the
            // frame only passes through the delay.
            delayed[2 * slot] = left;
            delayed[2 * slot + 1] = right;
            position = next;
            sample[0] = delayed[2 * next];
            sample[1] = delayed[2 * next + 1];
            continue;
        }

        // The newest frame joins the look-ahead window and the oldest leaves it.
        if (needed[slot] < 1) --neededBelowOne;
        needed[slot] = need;
        if (need < 1) ++neededBelowOne;
        delayed[2 * slot] = left;
        delayed[2 * slot + 1] = right;

        // The smallest gain any frame in the window needs; 1 without a scan while none does.
        float least = 1;
        if (neededBelowOne > 0)
            for (float g : needed) least = g < least ? g : least;

        // Its average over the last lookAheadFrames frames: a frame needing gain g is reached
        // only by windows whose least is at most g, so the average at its turn is at most g.
        if (smallest[slot] < 1) --smallestBelowOne;
        smallestSum += static_cast<double>(least) - static_cast<double>(smallest[slot]);
        smallest[slot] = least;
        if (least < 1) ++smallestBelowOne;
        float average = 1;
        if (smallestBelowOne > 0) {
            average = static_cast<float>(smallestSum / lookAheadFrames);
        } else {
            smallestSum = lookAheadFrames;  // exactly, whatever rounding the sum gathered
        }

        // Down at once, up with the release and the last step straight to the average, which
        // the release's shrinking steps would otherwise never quite reach in floats.
        if (average <= releasedGain || average - releasedGain < releaseSnap) {
            releasedGain = average;
        } else {
            releasedGain += (average - releasedGain) * releaseStep;
        }

        position = next;
        // The frame delayFrames back, which is in the ring slot after the newest one.
        const float* out = delayed + 2 * position;
        if (releasedGain == 1) {
            sample[0] = out[0];
            sample[1] = out[1];
        } else {
            sample[0] = out[0] * releasedGain;
            sample[1] = out[1] * releasedGain;
        }
    }
}
