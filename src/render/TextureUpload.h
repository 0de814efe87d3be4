// TextureUpload: the texture work both drawers share.
//
// Pads images to power-of-two sides, uploads RGBA pixels as a GL texture with linear
// filtering and clamp-to-edge, computes the records of atlas regions, and writes glyphs
// into font pages. Every function that takes a pixel buffer frees it (delete[]).
#pragma once

#include <cstdint>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "render/TextureRecord.h"

class TextureUpload {
public:
    // Largest image side accepted, in pixels; larger images are refused rather than padded.
    static constexpr int maximumSidePixels = 16384;

    // An image copied to power-of-two sides: rows padded on the right with their last pixel,
    // then the last row repeated below.
    struct PaddedImage {
        std::vector<unsigned char> pixels;  // paddedWidth * paddedHeight * 4 bytes
        int paddedWidth = 0;
        int paddedHeight = 0;
    };

    // The smallest power of two not below value (1 for values below 1).
    static int nextPowerOfTwo(int value);
    static bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static PaddedImage padToPowerOfTwo(const unsigned char* pixels, int width, int height);

    // Uploads an image as one texture and fills the record (size, window 0 to the padded
    // fraction, texture). Frees the buffer. False (and no texture) for a null buffer or
    // sizes outside 1 to maximumSidePixels. Leaves the new texture bound.
    static bool uploadImage(unsigned char* pixels, int width, int height, TextureRecord& record);
    // The record of one region of an atlas whose whole-image record is given.
    static TextureRecord regionRecord(const TextureRecord& atlas, const AtlasRegion& region);
    // Makes a texture of exactly width x height from RGBA pixels (no padding), linear and
    // clamp-to-edge; null pixels give an empty texture. Leaves it bound.
    static std::uint32_t createPlainTexture(const unsigned char* pixels, int width, int height);
};
