// SpriteAtlasPainter: the 512 × 256 sprite atlas (shards, pickups, bullets, blob).
//
// Each sprite is painted inside its own region rectangle only, so that the game's region
// table cuts clean pictures out of the image with empty pixels between them.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

struct SpriteRegion {
    const char* name;
    PixelRect rect;
};

class SpriteAtlasPainter {
public:
    static constexpr int imageWidth = 512;   // pixels
    static constexpr int imageHeight = 256;  // pixels

    // The region rectangles, in the order of the game's region table.
    static const std::vector<SpriteRegion>& regions();
    // The rectangle of the named region (an empty one for an unknown name).
    static PixelRect regionRect(const std::string& name);

    static Canvas paint();

    // A preview: the shard clusters of the player, an enemy and a mine, tinted in the
    // game's colour rule, and every sprite over a dark and a light background.
    static Canvas preview(const Canvas& atlas);
};
