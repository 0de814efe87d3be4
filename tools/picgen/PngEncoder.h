// PngEncoder: writes 8-bit RGBA pixels as a PNG file (colour type 6, not interlaced).
//
// The picture generator needs byte-for-byte reproducible files, so the encoder makes every
// choice itself: the row filter is picked by a fixed rule and zlib always runs at level 9
// with the same window and memory settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PngEncoder {
public:
    // The whole PNG file for `rgba` (width * height * 4 bytes, rows top to bottom).
    static std::vector<std::uint8_t> encode(int width, int height, const std::vector<std::uint8_t>& rgba);

    // Encodes and writes the file; false when it cannot be written.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
};
