// EventAtlas: the banner atlas (the title logo and the words of the game's events).
//
// A 2048 × 512 PNG compiled into the program and its table of six named banners.
#pragma once

#include "atlas/TextureAtlas.h"

class EventAtlas : public TextureAtlas {
public:
    // Points the atlas at the built-in image and region table.
    EventAtlas();
};
