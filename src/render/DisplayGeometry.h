// DisplayGeometry: where the virtual game area sits in the window.
//
// Both drawers share these rules: the game area is either letterboxed into the window
// (keeping its aspect ratio) or, with matchWindowAspect, keeps its width and takes the
// window's shape. Sub-viewports map a rectangle of the game area to window pixels.
#pragma once

#include "frame/TwoFloats.h"

class DisplayGeometry {
public:
    // A viewport in window pixels, counted from the bottom-left as GL does.
    struct Viewport {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        friend bool operator==(const Viewport&, const Viewport&) = default;
    };

    // Computes the sizes and the viewport for a window and the settings' game area.
    void initialise(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight,
                    bool matchWindowAspect);
    // The window-pixel viewport of a game-area rectangle, through the current viewport.
    Viewport subViewport(const TwoFloats& pos, const TwoFloats& size) const;

    TwoFloats window{1280.0f, 720.0f};       // window size in pixels
    TwoFloats virtualArea{1280.0f, 720.0f};  // game-area size in game units
    Viewport viewport;                       // the viewport that shows the whole game area
};
