// AnimatedBackground: the drifting background shared by the title screen and the play state.
//
// A slowly changing flat colour under two faint, endlessly scrolling and zooming layers of a
// repeating triangle pattern ("BackgroundTriangles1" and "BackgroundTriangles2"). Each layer's
// offset and zoom and the colour are driven by their own S-curve tweens of different
// lengths, so they drift out of step. The owning state calls `start` once from its
// constructor, `stepBackground` once per update (so that its speed does not depend on the
// drawing) and `drawBackground` at the start of every `draw`.
#pragma once

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "game/shared/STweener.h"

class Drawer;

class AnimatedBackground {
public:
    // Progress per frame of each tween: 1000, 667, 500, about 909 and 1000 frames long.
    static constexpr float layer1OffsetStep = 0.001f;
    static constexpr float layer2OffsetStep = 0.0015f;
    static constexpr float layer1ScaleStep = 0.002f;
    static constexpr float layer2ScaleStep = 0.0011f;
    static constexpr float colourStep = 0.001f;
    // Side of the pattern images in pixels: the pattern repeats every 256 game units at zoom 1.
    static constexpr float patternSidePixels = 256.0f;
    // Opacity of each white pattern layer over the colour.
    static constexpr float layerAlpha = 0.025f;

    // Fields at their start values; no random number is drawn until `start`.
    explicit AnimatedBackground(const ThreeFloats& startColour);
    // The tweens point at this object's own members, so it is neither copied nor moved.
    AnimatedBackground(const AnimatedBackground&) = delete;
    AnimatedBackground& operator=(const AnimatedBackground&) = delete;

    // Sends every tween towards its first random target and picks the first two colours.
    void start();
    // A muted colour between 0.33 and 0.66 per channel, never black, white or the current one.
    ThreeFloats randomBackgroundColour();
    // Advances every tween one frame; a finished one is sent to a fresh random target instead.
    void stepBackground();
    // The flat colour over the whole game area, then the two pattern layers.
    void drawBackground(Drawer& drawer);

    TwoFloats layer1Offset{0.0f, 0.0f};  // texture offset of layer 1, in pattern repeats
    TwoFloats layer2Offset{0.0f, 0.0f};  // texture offset of layer 2
    STweener<TwoFloats> layer1OffsetTween;
    STweener<TwoFloats> layer2OffsetTween;
    TwoFloats layer1Scale{1.0f, 1.0f};  // zoom of layer 1
    TwoFloats layer2Scale{1.0f, 1.0f};  // zoom of layer 2
    STweener<TwoFloats> layer1ScaleTween;
    STweener<TwoFloats> layer2ScaleTween;
    ThreeFloats backgroundColour;  // the flat colour, RGB
    STweener<ThreeFloats> colourTween;

private:
    static TwoFloats randomOffset();
    static TwoFloats randomScale();
};
