// WindowPicture: a captured picture of a program's window (or the screen), RGB rows from the
// top, with the measures the end-to-end tests take of it.
#pragma once

#include <cstddef>
#include <vector>

struct WindowPicture {
    // The level from which all three channels count as white: the game's text and banners.
    static constexpr int whiteLevel = 245;

    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    bool white(int x, int y) const;
    // White pixels in the rectangle from (left, top) to (right, bottom), both ends excluded.
    int whitePixels(int left, int top, int right, int bottom) const;
    // The background's colour: the per-channel median of a coarse grid of samples (the arena
    // is mostly background).
    void backgroundColour(int out[3]) const;
    // Pixels within `radius` of (cx, cy) that stand out from the background: the shards of the
    // player, an enemy or a bullet (the background's faint pattern stays close to it).
    int objectPixelsNear(int cx, int cy, int radius) const;
};
