// AnimatedBackground: the start, per-frame step and drawing of the shared background.
//
// Every random number comes from gameRandom, drawn in a fixed order (x before y, u before w,
// red before green before blue), so a seeded generator gives the same background each time.
#include "game/play/AnimatedBackground.h"

#include "frame/GameRandom.h"
#include "render/Drawer.h"

// Targets of the offset tweens lie within this many pattern repeats of the origin.
static constexpr float maxOffsetRepeats = 6.0f;
// Zoom targets lie between minScale and minScale + scaleRange.
static constexpr float minScale = 0.5f;
static constexpr float scaleRange = 0.5f;
// Every colour channel is this dark value, or brighter by up to this value again.
static constexpr float darkChannel = 0.33f;
static constexpr float channelRange = 0.33f;
// Layer 2 starts off this offset from layer 1 before its first tween.
static constexpr TwoFloats layer2StartOffset{0.33f, 0.1f};
// Kept as strings so that drawing them makes no string per frame.
static const std::wstring layer1Image = L"BackgroundTriangles1";
static const std::wstring layer2Image = L"BackgroundTriangles2";

AnimatedBackground::AnimatedBackground(const ThreeFloats& startColour)
    : layer1OffsetTween(&layer1Offset, layer1OffsetStep),
      layer2OffsetTween(&layer2Offset, layer2OffsetStep),
      layer1ScaleTween(&layer1Scale, layer1ScaleStep),
      layer2ScaleTween(&layer2Scale, layer2ScaleStep),
      backgroundColour(startColour),
      colourTween(&backgroundColour, colourStep) {}

TwoFloats AnimatedBackground::randomOffset() {
    const float x = gameRandom().random() * maxOffsetRepeats;
    const float y = gameRandom().random() * maxOffsetRepeats;
    return {x, y};
}

TwoFloats AnimatedBackground::randomScale() {
    const float s = gameRandom().random() * scaleRange + minScale;
    return {s, s};
}

void AnimatedBackground::start() {
    layer1OffsetTween.retarget(randomOffset());

    const TwoFloats layer2Target = randomOffset();
    layer2Offset = layer2StartOffset;
    layer2OffsetTween.retarget(layer2Target);

    layer1Scale = TwoFloats{1.0f, 1.0f};
    layer2Scale = TwoFloats{1.0f, 1.0f};
    layer1ScaleTween.retarget(randomScale());
    layer2ScaleTween.retarget(randomScale());

    backgroundColour = randomBackgroundColour();
    colourTween.retarget(randomBackgroundColour());
}

ThreeFloats AnimatedBackground::randomBackgroundColour() {
    const ThreeFloats black{0.0f, 0.0f, 0.0f};
    const ThreeFloats white{1.0f, 1.0f, 1.0f};
    ThreeFloats colour;
    do {
        float channels[3];
        for (float& channel : channels) {
            const float u = gameRandom().random();
            const float w = gameRandom().random();
            channel = w > 0.5f ? darkChannel + channelRange * u : darkChannel;
        }
        colour = ThreeFloats{channels[0], channels[1], channels[2]};
    } while (colour == black || colour == white || colour == backgroundColour);
    return colour;
}

void AnimatedBackground::stepBackground() {
    if (layer1OffsetTween.finished()) {
        layer1OffsetTween.retarget(randomOffset());
    } else {
        layer1OffsetTween.update();
    }
    if (layer2OffsetTween.finished()) {
        layer2OffsetTween.retarget(randomOffset());
    } else {
        layer2OffsetTween.update();
    }
    if (layer1ScaleTween.finished()) {
        layer1ScaleTween.retarget(randomScale());
    } else {
        layer1ScaleTween.update();
    }
    if (layer2ScaleTween.finished()) {
        layer2ScaleTween.retarget(randomScale());
    } else {
        layer2ScaleTween.update();
    }
    if (colourTween.finished()) {
        colourTween.retarget(randomBackgroundColour());
    } else {
        colourTween.update();
    }
}

void AnimatedBackground::drawBackground(Drawer& drawer) {
    const TwoFloats area = drawer.virtualSize();
    const TwoFloats origin{0.0f, 0.0f};
    const ThreeFloats white{1.0f, 1.0f, 1.0f};
    // At zoom 1 the pattern shows at its own pixel size: area / 256 repeats.
    const TwoFloats repeats = area / patternSidePixels;

    drawer.fillRect(origin, area, backgroundColour, 1.0f);
    drawer.drawTiled(layer1Image, origin, area, layer1Offset, layer1Scale * repeats, white, layerAlpha);
    drawer.drawTiled(layer2Image, origin, area, layer2Offset, layer2Scale * repeats, white, layerAlpha);
}
