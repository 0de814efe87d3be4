// BackgroundRun: consecutive draws that each cover the whole game area, collected to be
// drawn as one pass.
//
// A run starts with an opaque colour over the whole area (the game's backgrounds start so)
// and takes the whole-area layers drawn straight after it: tiled textures and translucent
// colours (a colour layer samples the drawer's white texel). Each layer keeps the texture
// coordinates it has at the area's top-left and bottom-right corners, its tint and its
// opacity; the pass blends them onto the base colour in order with the normal blend
// arithmetic, so the picture is the one the separate draws give (for faint layers, such as
// the game's, within the rounding of the separate draws' steps: see faint()). The layers
// live in a fixed array: collecting never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "frame/ThreeFloats.h"

class BackgroundRun {
public:
    // Layers one run takes at most (the shader drawer's program samples this many).
    static constexpr int maxLayers = 4;
    // A layer at most this opaque is faint: it changes a pixel by 8 levels at most.
    static constexpr float faintOpacity = 1.0f / 32.0f;

    struct Layer {
        std::uint32_t texture = 0;    // GL texture sampled (the white texel for a colour)
        float u0 = 0.0f, v0 = 0.0f;   // texture coordinates at the area's top-left corner
        float u1 = 0.0f, v1 = 0.0f;   // at its bottom-right corner
        std::array<float, 4> rgba{};  // tint and opacity
        bool tiled = false;           // a tiled texture, not a colour
    };

    bool active() const { return running; }
    int layerCount() const { return count; }
    bool full() const { return count >= maxLayers; }
    const Layer& layer(int k) const { return layers[static_cast<std::size_t>(k)]; }
    const ThreeFloats& baseColour() const { return base; }
    // True when the run began as the first thing on an untouched window: with no layer it
    // is then a clear to the base colour.
    bool clearsWindow() const { return clearable; }
    // True when every layer is faint (the game's background layers are).
    bool faint() const {
        for (int k = 0; k < count; ++k)
            if (layers[static_cast<std::size_t>(k)].rgba[3] > faintOpacity) return false;
        return true;
    }

    void start(const ThreeFloats& colour, bool firstOnWindow) {
        running = true;
        base = colour;
        clearable = firstOnWindow;
        count = 0;
    }
    void add(const Layer& next) { layers[static_cast<std::size_t>(count++)] = next; }
    void end() {
        running = false;
        count = 0;
    }

private:
    std::array<Layer, maxLayers> layers{};
    ThreeFloats base;
    int count = 0;
    bool running = false;
    bool clearable = false;
};
