// TextureAtlas: an image plus a table of named regions inside it.
//
// Built-in atlases point at a PNG compiled into the program and a constant region table;
// the loading screen decodes the PNG and hands the pixels and the atlas to
// Drawer::createAtlasTextures. A font atlas points at an RGBA pixel buffer instead, which
// the drawer takes over when it uploads the page.
#pragma once

#include "atlas/AtlasRegion.h"

class TextureAtlas {
public:
    virtual ~TextureAtlas() = default;

    // The atlas image: PNG bytes in constant data, or (font atlases) an RGBA pixel buffer.
    // The atlas does not own it.
    const unsigned char* imageData = nullptr;
    int imageSize = 0;    // bytes of imageData
    int regionCount = 0;  // entries of regions
    const AtlasRegion* regions = nullptr;
};
