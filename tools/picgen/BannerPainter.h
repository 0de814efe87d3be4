// BannerPainter: the banner atlas (2048 × 512): the title logo and the event words.
//
// Each word is set in the game's display font with FreeType, then painted as a mosaic of
// pastel triangles (the shards' colour family: saturation and lightness 0.75) with white
// seams, inside a white outline over a soft shadow. Everything is worked out on a grid of
// samples several times finer than the pixels, which anti-aliases every edge.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

struct BannerRegion {
    const char* name;
    PixelRect rect;
    const char* text;  // what the banner says, in the font's capitals
    double hueStart;   // hue of the mosaic at the left edge
    double hueSpan;    // how far the hue turns from the left edge to the right
    bool ribbon;       // a strip of triangles under the word (the logo)
};

class BannerPainter {
public:
    static constexpr int imageWidth = 2048;  // pixels
    static constexpr int imageHeight = 512;  // pixels

    // The banners and their rectangles, in the order of the game's region table.
    static const std::vector<BannerRegion>& regions();

    // Paints the whole atlas; an empty canvas (0 × 0) when the font cannot be read.
    static Canvas paint(const std::string& fontPath);
    // One banner, the size of its rectangle; `seed` picks the mosaic.
    static Canvas paintBanner(const std::string& fontPath, const BannerRegion& region, unsigned seed);
};
