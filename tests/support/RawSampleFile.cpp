// RawSampleFile: little-endian sample decoding of whole capture files.
#include "support/RawSampleFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

static std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::int16_t> RawSampleFile::readInt16(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                               static_cast<std::uint16_t>(bytes[2 * i + 1] << 8));
    }
    return samples;
}

std::vector<float> RawSampleFile::readFloat32(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    std::vector<float> samples(bytes.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(bytes[4 * i]) |
                             static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        std::memcpy(&samples[i], &bits, sizeof bits);
    }
    return samples;
}
