// PngEncoder: PNG signature, IHDR, one IDAT of stored deflate blocks, IEND.
#include "support/PngEncoder.h"

#include <algorithm>
#include <string>

namespace {

// Returns the running register without the final inversion, which putChunk applies.
std::uint32_t crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0 minus the low bit is a mask of all ones or all zeros, so the polynomial is mixed in
        // only when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    // The length counts the data alone, while the checksum below covers the four type letters as
    // well.
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, crc32(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<unsigned char> PngEncoder::encode(const unsigned char* pixels, int width, int height,
                                              int channels) {
    const unsigned char colourType = channels == 1 ? 0 : channels == 3 ? 2 : 6;
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // Bit depth 8 and the colour type, then zeros for compression, filter method and no
    // interlacing.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);

    // Rows, each after filter byte 0 (none).
    std::vector<unsigned char> raw;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    std::vector<unsigned char> zlib = {0x78, 0x01};
    std::size_t offset = 0;
    // A stored block holds at most 65535 bytes, its length being a 16-bit field. 70000 raw bytes
    // become blocks of 65535 and 4465, and only the second carries the last-block flag. The do
    // loop writes one block even when raw is empty, as the stream needs a final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib.push_back(last ? 1 : 0);
        // Length, then its complement, low byte first: 4465 is 0x1171 and gives 71 11 8E EE.
        zlib.push_back(static_cast<unsigned char>(length));
        zlib.push_back(static_cast<unsigned char>(length >> 8));
        zlib.push_back(static_cast<unsigned char>(~length));
        zlib.push_back(static_cast<unsigned char>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 over the unpacked rows, filter bytes included, not over the stored blocks. A single
    // 0 byte leaves a and b at 1, so the sum is 0x00010001.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(zlib, (b << 16) | a);
    putChunk(out, "IDAT", zlib);
    putChunk(out, "IEND", {});
    return out;
}
