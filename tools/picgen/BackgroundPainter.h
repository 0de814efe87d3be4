// BackgroundPainter: the two repeating 256 × 256 layers of the animated background.
//
// White triangles at half opacity, so that two overlapping ones reach alpha 192, scattered
// until about half the tile is covered. Every triangle is painted at all its wrapped
// positions, which makes opposite edges of the tile continue into each other.
#pragma once

#include "Canvas.h"

class BackgroundPainter {
public:
    static constexpr int tileSize = 256;  // pixels

    // Large triangles at every angle.
    static Canvas paintFirst();
    // Smaller triangles standing upright or upside down, in loose rows.
    static Canvas paintSecond();

    // Fraction of the tile's pixels that are not fully transparent.
    static double coveredFraction(const Canvas& tile);
};
