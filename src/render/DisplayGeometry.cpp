// DisplayGeometry: letterbox and aspect rules, sub-viewport mapping and the conversion of
// window positions to game units.
#include "render/DisplayGeometry.h"

static float truncated(float value) {
    return static_cast<float>(static_cast<int>(value));
}

void DisplayGeometry::initialise(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight,
                                 bool matchWindowAspect, float narrowestAspect, float widestAspect) {
    window = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    virtualArea = {static_cast<float>(virtualWidth), static_cast<float>(virtualHeight)};
    const bool usable = window.x > 0.0f && window.y > 0.0f && virtualArea.x > 0.0f && virtualArea.y > 0.0f;
    if (usable && matchWindowAspect) {
        // The game area keeps its width and takes the window's shape, filling the window;
        // a shape beyond the range gets the nearest shape in it, letterboxed.
        float aspect = window.x / window.y;
        if (widestAspect > 0.0f && aspect > widestAspect) aspect = widestAspect;
        if (narrowestAspect > 0.0f && aspect < narrowestAspect) aspect = narrowestAspect;
        if (aspect == window.x / window.y) {
            const float windowRatio = window.y / window.x;
            if (virtualArea.y / virtualArea.x != windowRatio) virtualArea.y = virtualArea.x * windowRatio;
            viewport = {0.0f, 0.0f, window.x, window.y};
            return;
        }
        virtualArea.y = virtualArea.x / aspect;
    }
    letterbox();
}

void DisplayGeometry::resize(int windowWidth, int windowHeight) {
    window = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    letterbox();
}

DisplayGeometry DisplayGeometry::letterboxed(const TwoFloats& windowPixels, const TwoFloats& area) {
    DisplayGeometry geometry;
    geometry.window = windowPixels;
    geometry.virtualArea = area;
    geometry.letterbox();
    return geometry;
}

void DisplayGeometry::letterbox() {
    const float w = window.x;
    const float h = window.y;
    viewport = {};
    // Degenerate sizes cannot be letterboxed; the game area then simply spans the window.
    const bool usable = w > 0.0f && h > 0.0f && virtualArea.x > 0.0f && virtualArea.y > 0.0f;
    if (usable) {
        const float windowRatio = h / w;
        const float virtualRatio = virtualArea.y / virtualArea.x;
        // A game area that took the window's shape may differ from it in the last bit of
        // its ratio; that is the same shape, not a letterbox of less than a pixel.
        const float sameShape = 1.0e-6f * windowRatio;
        if (virtualRatio - windowRatio > sameShape || windowRatio - virtualRatio > sameShape) {
            // Computed in floats, then every value truncated to whole pixels.
            Viewport box;
            if (virtualRatio > windowRatio) {
                box.width = virtualArea.x / virtualArea.y * h;
                box.height = h;
                box.x = (w - box.width) * 0.5f;
                box.y = 0.0f;
            } else {
                box.width = w;
                box.height = virtualRatio * w;
                box.x = 0.0f;
                box.y = (h - box.height) * 0.5f;
            }
            viewport = {truncated(box.x), truncated(box.y), truncated(box.width), truncated(box.height)};
        }
    }
    if (viewport.width == 0.0f) viewport.width = w;
    if (viewport.height == 0.0f) viewport.height = h;
}

DisplayGeometry::Viewport DisplayGeometry::subViewport(const TwoFloats& pos, const TwoFloats& size) const {
    const Viewport& v = viewport;
    // Without a game area there is nothing to map into.
    if (virtualArea.x <= 0.0f || virtualArea.y <= 0.0f) return v;
    Viewport sub;
    sub.width = static_cast<float>(static_cast<int>(v.width * (size.x / virtualArea.x)));
    sub.height = static_cast<float>(static_cast<int>(v.height * (size.y / virtualArea.y)));
    sub.x = static_cast<float>(static_cast<int>(pos.x / virtualArea.x * v.width)) + v.x;
    sub.y =
        v.y + v.height - static_cast<float>(static_cast<int>(pos.y / virtualArea.y * v.height)) - sub.height;
    return sub;
}

TwoFloats DisplayGeometry::toGameUnits(const TwoFloats& pixel) const {
    // An empty viewport (no window yet) maps nothing: positions pass through unchanged.
    if (viewport.width <= 0.0f || viewport.height <= 0.0f) return pixel;
    // The viewport counts from the bottom; pointer positions count from the top.
    const TwoFloats topLeft(viewport.x, window.y - viewport.y - viewport.height);
    return (pixel - topLeft) / TwoFloats(viewport.width, viewport.height) * virtualArea;
}

TwoFloats DisplayGeometry::toWindowPixels(const TwoFloats& position) const {
    if (virtualArea.x <= 0.0f || virtualArea.y <= 0.0f) return position;
    const TwoFloats topLeft(viewport.x, window.y - viewport.y - viewport.height);
    return position / virtualArea * TwoFloats(viewport.width, viewport.height) + topLeft;
}
