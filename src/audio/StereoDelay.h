// StereoDelay: a feedback echo on interleaved stereo frames, with two-second delay lines.
//
// The echo tap is the slot the next frame will write, last written one cycle earlier, so an
// echo arrives about one delay time after the sound, repeats at `feedback` times the previous
// level and never skips a sample.
#pragma once

class StereoDelay {
public:
    // Delay line length: two seconds at 44100 Hz.
    static constexpr int lineLength = 88200;

    // Delay in seconds; kept below the two-second line.
    void setDelay(float seconds) { delayTime = seconds; }
    // Gain of each repeat.
    void setFeedback(float f) { feedback = f; }
    // Applies the echo in place to `frameCount` interleaved stereo frames.
    void process(float* frames, int frameCount);

    float lineLeft[lineLength] = {};
    float lineRight[lineLength] = {};
    float writePosition = 0;
    float delayTime = 0;  // seconds
    float feedback = 0;
    float wet = 0.5f;
    float sampleRate = 44100;  // Hz
};
