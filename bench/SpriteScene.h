// SpriteScene: the sprite load every drawing benchmark draws, so that each drawer and each
// peer library gets exactly the same work.
//
// One RGBA atlas of eight square regions side by side (a triangle each, made here), 32 x 32
// pixels each for the usual scene and 4 x 4 for the tiny-sprite scene (where filling pixels
// costs next to nothing and the drawer's own work per sprite shows), and per sprite of a
// frame its region, place, turn and tint. Runs of sixteen sprites share a region, as the
// shards of one cluster do; every sprite has a tint of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct SpriteScene {
    static constexpr int atlasWidth = 256;  // pixels, of the 32 x 32 scene's atlas
    static constexpr int atlasHeight = 32;  // pixels
    static constexpr int regionSize = 32;   // pixels, square
    static constexpr int tinySize = 4;      // pixels, the tiny sprites' side
    static constexpr int regionCount = 8;
    static constexpr int screenWidth = 1280;  // pixels
    static constexpr int screenHeight = 720;  // pixels

    struct Sprite {
        int region;
        float x, y;   // top-left corner, pixels
        float angle;  // radians, clockwise on screen
        float r, g, b, a;
    };

    // The atlas pixels of regions `size` pixels square (regionCount * size wide, size high),
    // rows top first.
    static std::vector<std::uint8_t> atlasPixels(int size = regionSize) {
        const int width = regionCount * size;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * size * 4, 0);
        for (int region = 0; region < regionCount; ++region) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // A triangle widening downwards, a little different per region (the 32 x 32
                    // triangle's row, scaled to the size).
                    const int row = y * regionSize / size;
                    const int half = (row * (12 + region)) / regionSize * size / regionSize;
                    const bool inside = std::abs(x - size / 2) <= half;
                    std::uint8_t* p = &pixels[((y * width) + region * size + x) * 4];
                    p[0] = p[1] = p[2] = 255;
                    p[3] = inside ? 255 : 0;
                }
            }
        }
        return pixels;
    }

    // The sprites of frame `frame` (each `size` pixels square): the same places, turned a
    // little further each frame.
    static void fill(std::vector<Sprite>& sprites, int count, int frame, int size = regionSize) {
        sprites.resize(count);
        for (int i = 0; i < count; ++i) {
            Sprite& s = sprites[i];
            s.region = (i / 16) % regionCount;
            s.x = static_cast<float>((i * 37) % (screenWidth - size));
            s.y = static_cast<float>((i * 53) % (screenHeight - size));
            s.angle = 0.01f * static_cast<float>(i % 628) + 0.02f * static_cast<float>(frame);
            s.r = 0.5f + 0.5f * static_cast<float>(i % 7) / 6.0f;
            s.g = 0.5f + 0.5f * static_cast<float>(i % 5) / 4.0f;
            s.b = 0.5f + 0.5f * static_cast<float>(i % 3) / 2.0f;
            s.a = 0.9f;
        }
    }
};
