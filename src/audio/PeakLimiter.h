// PeakLimiter: keeps a stereo mix within full scale by turning its gain down ahead of peaks.
//
// Voices started together at one pitch add up: a frame in which many enemies fire can reach
// more than twice full scale, which the 16-bit device output would clip hard. The limiter
// looks `lookAheadFrames` ahead: a frame whose louder channel exceeds the threshold (-1 dBFS)
// needs the gain threshold / peak, the smallest such gain of the frames ahead is taken, and
// that is averaged over the look-ahead, so the gain glides down over the look-ahead before
// the peak and no frame leaves above the threshold. It then rises back with a 50 ms release.
// While nothing exceeds the threshold the gain is exactly 1: the mix comes out unchanged,
// sample for sample, only later by the look-ahead. Allocates nothing and takes no lock.
#pragma once

class PeakLimiter {
public:
    // Frames of look-ahead (about 2.9 ms at 44100 Hz); the output is this much later, less one.
    static constexpr int lookAheadFrames = 128;
    static constexpr int delayFrames = lookAheadFrames - 1;
    // -1 dBFS: frames below it pass unchanged, frames above are turned down to it.
    static constexpr float threshold = 0.891250938f;

    PeakLimiter();

    // Limits `frameCount` interleaved stereo frames in place.
    void process(float* frames, int frameCount);

    // The gain the last frame left with (1 while nothing was limited).
    float gain() const { return releasedGain; }

private:
    // The frames waiting to leave, interleaved stereo.
    float delayed[2 * lookAheadFrames] = {};
    // Gain each of the last lookAheadFrames frames needs, and how many of them are below 1.
    float needed[lookAheadFrames] = {};
    int neededBelowOne = 0;
    // The smallest needed gain of the look-ahead window, frame by frame, for the average;
    // the running sum of the window and how many of its values are below 1.
    float smallest[lookAheadFrames] = {};
    double smallestSum = lookAheadFrames;
    int smallestBelowOne = 0;
    int position = 0;  // ring slot of the newest frame
    float releasedGain = 1;
};
