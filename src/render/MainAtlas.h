// MainAtlas: the sprite atlas of the game (shards, bullets, pickups, blob).
//
// A 512 × 256 PNG compiled into the program and its table of 23 named regions. The table's
// order is the order of the quads in the shader drawer's shared buffer, so it never changes.
#pragma once

#include "atlas/TextureAtlas.h"

class MainAtlas : public TextureAtlas {
public:
    // Points the atlas at the built-in image and region table.
    MainAtlas();
};
