// TextureRecord: what a drawer knows about one named texture.
//
// The same record describes a whole image, one region of an atlas, one font glyph or the
// render image. Gameplay reads `width` and `height` to size what it draws.
#pragma once

#include <cstdint>

struct TextureRecord {
    float width = 0.0f;         // drawn width in game units at scale 1 (pixels of the source)
    float height = 0.0f;        // drawn height in game units at scale 1
    float texLeft = 0.0f;       // left texture coordinate of the region inside its GL texture
    float texTop = 0.0f;        // top texture coordinate
    float texWidth = 0.0f;      // width of the region in texture coordinates
    float texHeight = 0.0f;     // height of the region in texture coordinates
    std::uint32_t texture = 0;  // GL texture name holding the pixels (0: none)
};
