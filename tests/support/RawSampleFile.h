// RawSampleFile: reading an audio capture file of headerless samples back into memory, and
// finding a known pattern in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class RawSampleFile {
public:
    // Signed 16-bit little-endian samples; an odd last byte is dropped.
    static std::vector<std::int16_t> readInt16(const std::filesystem::path& path);
    // 32-bit little-endian floats.
    static std::vector<float> readFloat32(const std::filesystem::path& path);
    // Index of the first sample from which `pattern` repeats unbroken for at least
    // `minimumSamples` samples (starting with pattern[0]); -1 when there is none.
    template <typename T>
    static long long findRepeatedPattern(const std::vector<T>& samples, const std::vector<T>& pattern,
                                         std::size_t minimumSamples);
};

template <typename T>
long long RawSampleFile::findRepeatedPattern(const std::vector<T>& samples, const std::vector<T>& pattern,
                                             std::size_t minimumSamples) {
    if (pattern.empty() || samples.size() < minimumSamples) return -1;
    for (std::size_t start = 0; start + minimumSamples <= samples.size(); ++start) {
        std::size_t k = 0;
        while (k < minimumSamples && samples[start + k] == pattern[k % pattern.size()]) ++k;
        if (k == minimumSamples) return static_cast<long long>(start);
    }
    return -1;
}
