// AudioAnalysis: level, peak, single-frequency power and onsets of recorded samples.
#include "support/AudioAnalysis.h"

#include <algorithm>
#include <cmath>

namespace {
// Measures recorded sound with functions that keep no state. channelOf comes first for interleaved
// recordings; the other functions take the single-channel vector it returns, so their positions
// count frames, not interleaved samples. dominantFrequency calls power once per candidate
// frequency, and onsets compares the rms levels of successive blocks.
constexpr double pi = 3.14159265358979323846;
// Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
constexpr double int16FullScale = 32768.0;
}  // namespace

std::vector<float> AudioAnalysis::channelOf(const std::vector<float>& interleaved, int channels,
                                            int channel) {
    std::vector<float> out;
    if (channels < 1 || channel < 0 || channel >= channels) return out;
    out.reserve(interleaved.size() / channels);
    // An incomplete last frame still gives up the samples it has: five values in two channels
    // yield three for channel 0 and two for channel 1.
    for (std::size_t i = channel; i < interleaved.size(); i += channels) out.push_back(interleaved[i]);
    return out;
}

std::vector<float> AudioAnalysis::channelOf(const std::vector<std::int16_t>& interleaved, int channels,
                                            int channel) {
    std::vector<float> out;
    if (channels < 1 || channel < 0 || channel >= channels) return out;
    out.reserve(interleaved.size() / channels);
    for (std::size_t i = channel; i < interleaved.size(); i += channels)
        out.push_back(static_cast<float>(interleaved[i] / int16FullScale));
    return out;
}

double AudioAnalysis::rms(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    end = std::min(end, samples.size());
    if (begin >= end) return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double AudioAnalysis::peak(const std::vector<float>& samples) {
    double largest = 0.0;
    for (float s : samples) largest = std::max(largest, std::fabs(static_cast<double>(s)));
    return largest;
}

std::size_t AudioAnalysis::firstAbove(const std::vector<float>& samples, double threshold, std::size_t from) {
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (std::fabs(static_cast<double>(samples[i])) > threshold) return i;
    }
    return samples.size();
}

double AudioAnalysis::power(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                            double frequencyHz, double sampleRateHz) {
    end = std::min(end, samples.size());
    if (begin >= end || sampleRateHz <= 0) return 0.0;
    const std::size_t n = end - begin;
    // The frequency need not fall on a whole bin; 12000 Hz at 48000 Hz gives 2 cos(pi/2), a
    // coefficient of about 0.
    const double coefficient = 2.0 * std::cos(2.0 * pi * frequencyHz / sampleRateHz);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The window fades both ends to zero, so a tone cut off mid-period spreads less into other
        // frequencies. A single sample skips it, as n - 1 would divide by zero.
        const double window = n > 1 ? 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / (n - 1)) : 1.0;
        const double current = samples[begin + i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double magnitude =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A full-scale sine sums to about n/4 under the window; squared and divided by n squared, that
    // is 1/16 at any length.
    return magnitude / (static_cast<double>(n) * static_cast<double>(n));
}

double AudioAnalysis::dominantFrequency(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                                        double sampleRateHz, double lowHz, double highHz, double stepHz) {
    double best = lowHz;
    // Starting below zero lets lowHz win on silence, where each power is 0; equal powers keep the
    // lower frequency.
    double bestPower = -1.0;
    // A step of zero or less would never reach highHz, so the scan is skipped and lowHz returned.
    for (double f = lowHz; f <= highHz && stepHz > 0; f += stepHz) {
        const double p = power(samples, begin, end, f, sampleRateHz);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

std::vector<std::size_t> AudioAnalysis::onsets(const std::vector<float>& samples, std::size_t from,
                                               std::size_t to, std::size_t blockSize, double ratio,
                                               double floor) {
    std::vector<std::size_t> found;
    to = std::min(to, samples.size());
    if (blockSize == 0) return found;
    double before = 0.0;
    bool rising = false;
    // A partial block at the end is not measured.
    for (std::size_t start = from; start + blockSize <= to; start += blockSize) {
        const double level = rms(samples, start, start + blockSize);
        // With ratio 2 and floor 0.01, levels 0, 0.1, 0.3, 0.35 give one onset, at 0.1: 0.3
        // continues the rise and 0.35 ends it.
        const bool rise = level > floor && level > ratio * before;
        // A note rising over several blocks is one start.
        if (rise && !rising) found.push_back(start);
        rising = rise;
        before = level;
    }
    return found;
}
