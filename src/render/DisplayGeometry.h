// DisplayGeometry: where the virtual game area sits in the window.
//
// Both drawers share these rules: the game area is either letterboxed into the window
// (keeping its aspect ratio) or, with matchWindowAspect, keeps its width and takes the
// window's shape, as far as the range of shapes the game is laid out for allows. When the window changes size
// later the game area keeps its size in game units and is letterboxed into the new window. Sub-viewports map
// a rectangle of the game area to window pixels; window positions (the pointer) map to game units through the
// viewport.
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

    // Computes the sizes and the viewport for a window and the settings' game area. With
    // matchWindowAspect the area takes the window's shape within narrowestAspect to
    // widestAspect (width / height, 0 for no bound) and is letterboxed beyond them.
    void initialise(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight,
                    bool matchWindowAspect, float narrowestAspect = 0.0f, float widestAspect = 0.0f);
    // The window now has this size: the game area keeps its size and is letterboxed into it.
    void resize(int windowWidth, int windowHeight);
    // The geometry of a game area of `area` game units letterboxed into a window of
    // `windowPixels`, as the drawers have it.
    static DisplayGeometry letterboxed(const TwoFloats& windowPixels, const TwoFloats& area);
    // The window-pixel viewport of a game-area rectangle, through the current viewport.
    Viewport subViewport(const TwoFloats& pos, const TwoFloats& size) const;

    // A window position (pixels from the top-left, as pointer events give it) in game units:
    // the bars beside or above the game area lie outside 0 to the area's size.
    TwoFloats toGameUnits(const TwoFloats& pixel) const;
    // The inverse: the window position of a game-area position.
    TwoFloats toWindowPixels(const TwoFloats& position) const;

    TwoFloats window{1280.0f, 720.0f};       // window size in pixels
    TwoFloats virtualArea{1280.0f, 720.0f};  // game-area size in game units
    Viewport viewport;                       // the viewport that shows the whole game area

private:
    // The viewport of the game area in the window: the letterbox when the shapes differ,
    // else the whole window.
    void letterbox();
};
