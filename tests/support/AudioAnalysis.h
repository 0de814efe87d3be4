// AudioAnalysis: measuring recorded sound in tests: level, peak, the power at a frequency
// (Goertzel's single-bin transform) and the strongest frequency of a stretch of samples.
//
// Works on one channel of samples scaled to [-1, 1]; `channelOf` takes one channel out of
// interleaved frames and scales 16-bit samples on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AudioAnalysis {
public:
    // Channel `channel` of interleaved frames of `channels` samples each.
    static std::vector<float> channelOf(const std::vector<float>& interleaved, int channels, int channel);
    static std::vector<float> channelOf(const std::vector<std::int16_t>& interleaved, int channels,
                                        int channel);

    // Root-mean-square level of samples [begin, end) (clamped to the samples); 0 when empty.
    static double rms(const std::vector<float>& samples, std::size_t begin, std::size_t end);
    // Largest absolute sample value of the whole recording.
    static double peak(const std::vector<float>& samples);
    // Index of the first sample from `from` on whose absolute value exceeds `threshold`;
    // samples.size() when there is none.
    static std::size_t firstAbove(const std::vector<float>& samples, double threshold, std::size_t from = 0);

    // Power at `frequencyHz` of samples [begin, end), Hann-windowed, normalised by the
    // length (a full-scale sine at that frequency gives about 0.0625).
    static double power(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                        double frequencyHz, double sampleRateHz);
    // The frequency between lowHz and highHz (in steps of stepHz) with the most power in
    // samples [begin, end).
    static double dominantFrequency(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                                    double sampleRateHz, double lowHz, double highHz, double stepHz);

    // Starts of notes: indices of the blocks (of blockSize samples, from `from` to `to`) whose
    // level rises above `ratio` times the level of the block before and above `floor`; a
    // run of such blocks counts once.
    static std::vector<std::size_t> onsets(const std::vector<float>& samples, std::size_t from,
                                           std::size_t to, std::size_t blockSize, double ratio, double floor);
};
