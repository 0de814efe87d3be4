// ShardColour: the pastel colour rule of the arena's triangle clusters.
//
// Every cluster (player, enemy, mine) takes one random hue and steps it from shard to shard;
// each hue becomes an RGB colour by HSL with saturation 0.75 and lightness 0.75.
#pragma once

#include "frame/ThreeFloats.h"

class ShardColour {
public:
    static constexpr float saturation = 0.75f;
    static constexpr float lightness = 0.75f;

    // RGB of HSL(hue, 0.75, 0.75); hue in [0, 1].
    static ThreeFloats fromHue(float hue);
    // The next shard's hue: hue + step, less 1 when that is above 1.
    static float nextHue(float hue, float step);
};
