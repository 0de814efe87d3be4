// PngEncoder: writes small 8-bit grey, RGB and RGBA pictures as PNG bytes, so that image
// decoding can be tested on pictures whose every pixel the test knows.
//
// The image data is stored uncompressed (deflate "stored" blocks), which every PNG reader
// accepts; the checksums are computed as the format requires.
#pragma once

#include <cstdint>
#include <vector>

class PngEncoder {
public:
    // `pixels` holds width * height * channels bytes, rows top to bottom; channels is 1
    // (grey), 3 (RGB) or 4 (RGBA).
    static std::vector<unsigned char> encode(const unsigned char* pixels, int width, int height,
                                             int channels);
};
