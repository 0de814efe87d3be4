// RawSampleFile: little-endian sample decoding of whole capture files.
#include "support/RawSampleFile.h"

#include <cstring>
#include <string>

#include "support/FileBytes.h"

// Builds each sample by shifting its two bytes together, so the host's byte order does not matter:
// bytes 0x34 0x12 give 0x1234. An empty file gives an empty vector.
std::vector<std::int16_t> RawSampleFile::readInt16(const std::filesystem::path& path) {
    const std::string file = fileBytes(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    std::vector<std::int16_t> samples(file.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                               static_cast<std::uint16_t>(bytes[2 * i + 1] << 8));
    }
    return samples;
}

std::vector<float> RawSampleFile::readFloat32(const std::filesystem::path& path) {
    const std::string file = fileBytes(path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // Integer division drops a tail of one to three bytes, so a 10-byte file gives two samples.
    std::vector<float> samples(file.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(bytes[4 * i]) |
                             static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f, not a
        // float of about a billion.
        std::memcpy(&samples[i], &bits, sizeof bits);
    }
    return samples;
}
