// PngEncoder: writes 8-bit grey, RGB and RGBA pixels as a PNG file (colour types 0, 2 and
// 6, not interlaced). The picture generator writes the built-in pictures with it, and the
// tests write the pictures whose every pixel they know for the image decoders.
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
    // The whole PNG file for `pixels`: width * height * channels bytes, rows top to bottom;
    // channels is 1 (grey), 3 (RGB) or 4 (RGBA).
    static std::vector<std::uint8_t> encode(const std::uint8_t* pixels, int width, int height, int channels);

    // Encodes RGBA pixels (width * height * 4 bytes) and writes the file; false when it
    // cannot be written.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
};
