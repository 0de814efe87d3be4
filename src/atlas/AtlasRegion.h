// AtlasRegion: one named rectangle of a texture atlas.
//
// Position and size are fractions (0 to 1) of the atlas image's width and height; the
// drawer turns each region into a texture record of its own under `name`.
#pragma once

#include <string>

struct AtlasRegion {
    std::wstring name;       // texture name the region is registered under
    std::wstring atlasName;  // name of the atlas the row belongs to; informational only
    float x = 0.0f;          // left edge, fraction of the image width
    float y = 0.0f;          // top edge, fraction of the image height
    float width = 0.0f;      // fraction of the image width
    float height = 0.0f;     // fraction of the image height
};
