// DisplayGeometry: letterbox and aspect rules, and sub-viewport mapping.
#include "render/DisplayGeometry.h"

static float truncated(float value) {
    return static_cast<float>(static_cast<int>(value));
}

void DisplayGeometry::initialise(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight,
                                 bool matchWindowAspect) {
    float w = static_cast<float>(windowWidth);
    float h = static_cast<float>(windowHeight);
    window = {w, h};
    virtualArea = {static_cast<float>(virtualWidth), static_cast<float>(virtualHeight)};
    viewport = {};
    // Degenerate sizes cannot be letterboxed; the game area then simply spans the window.
    bool usable = w > 0.0f && h > 0.0f && virtualArea.x > 0.0f && virtualArea.y > 0.0f;
    if (usable) {
        float windowRatio = h / w;
        float virtualRatio = virtualArea.y / virtualArea.x;
        if (matchWindowAspect && virtualRatio != windowRatio) {
            virtualArea.y = virtualArea.x * windowRatio;
        } else if (!matchWindowAspect && virtualRatio != windowRatio) {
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
