// SpriteScene: the sprite load every drawing benchmark draws, so that each drawer and each
// peer library gets exactly the same work.
//
// One 256 x 32 RGBA atlas of eight 32 x 32 regions (a bordered triangle each, made here),
// and per sprite of a frame its region, place, turn and tint. Runs of sixteen sprites share
// a region, as the shards of one cluster do; every sprite has a tint of its own.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct SpriteScene {
    static constexpr int atlasWidth = 256;  // pixels
    static constexpr int atlasHeight = 32;  // pixels
    static constexpr int regionSize = 32;   // pixels, square
    static constexpr int regionCount = 8;
    static constexpr int screenWidth = 1280;  // pixels
    static constexpr int screenHeight = 720;  // pixels

    struct Sprite {
        int region;
        float x, y;   // top-left corner, pixels
        float angle;  // radians, clockwise on screen
        float r, g, b, a;
    };

    // The atlas pixels, rows top first.
    static std::vector<std::uint8_t> atlasPixels() {
        std::vector<std::uint8_t> pixels(atlasWidth * atlasHeight * 4, 0);
        for (int region = 0; region < regionCount; ++region) {
            for (int y = 0; y < regionSize; ++y) {
                for (int x = 0; x < regionSize; ++x) {
                    // A triangle widening downwards, a little different per region.
                    const int half = (y * (12 + region)) / regionSize;
                    const bool inside = std::abs(x - regionSize / 2) <= half;
                    std::uint8_t* p = &pixels[((y * atlasWidth) + region * regionSize + x) * 4];
                    p[0] = p[1] = p[2] = 255;
                    p[3] = inside ? 255 : 0;
                }
            }
        }
        return pixels;
    }

    // The sprites of frame `frame`: the same places, turned a little further each frame.
    static void fill(std::vector<Sprite>& sprites, int count, int frame) {
        sprites.resize(count);
        for (int i = 0; i < count; ++i) {
            Sprite& s = sprites[i];
            s.region = (i / 16) % regionCount;
            s.x = static_cast<float>((i * 37) % (screenWidth - regionSize));
            s.y = static_cast<float>((i * 53) % (screenHeight - regionSize));
            s.angle = 0.01f * static_cast<float>(i % 628) + 0.02f * static_cast<float>(frame);
            s.r = 0.5f + 0.5f * static_cast<float>(i % 7) / 6.0f;
            s.g = 0.5f + 0.5f * static_cast<float>(i % 5) / 4.0f;
            s.b = 0.5f + 0.5f * static_cast<float>(i % 3) / 2.0f;
            s.a = 0.9f;
        }
    }
};
