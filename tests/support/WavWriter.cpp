// WavWriter: a RIFF header with a float format chunk, then the samples, little-endian.
#include "support/WavWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is appended as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::writeStereo(const std::string& path, const std::vector<float>& stereo, int sampleRate) {
    constexpr std::uint16_t floatFormat = 3;
    constexpr std::uint16_t channels = 2;
    constexpr std::uint16_t bytesPerSample = 4;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(stereo.size() * bytesPerSample);

    std::vector<unsigned char> bytes;
    // 58 bytes precede the samples: 12 for RIFF, size and WAVE, 26 for the fmt chunk, 12 for fact
    // and 8 for the data header. The RIFF size leaves out its own first 8 bytes, so it comes to 50
    // + dataBytes.
    bytes.reserve(58 + dataBytes);
    putTag(bytes, "RIFF");
    // Float data wants the extended format chunk (with an empty extension) and a fact chunk.
    put32(bytes, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 18);
    put16(bytes, floatFormat);
    put16(bytes, channels);
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz gives 44100 * 2 * 4 = 352800.
    put32(bytes, static_cast<std::uint32_t>(sampleRate) * channels * bytesPerSample);
    put16(bytes, channels * bytesPerSample);
    put16(bytes, 8 * bytesPerSample);
    put16(bytes, 0);
    putTag(bytes, "fact");
    put32(bytes, 4);
    // fact counts frames, not floats: 6 floats are 3 left-right pairs.
    put32(bytes, static_cast<std::uint32_t>(stereo.size() / channels));
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    for (float v : stereo) {
        std::uint32_t raw;
        std::memcpy(&raw, &v, sizeof raw);
        put32(bytes, raw);
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its result catches
    // buffered bytes that failed to flush.
    return std::fclose(file) == 0 && written;
}
