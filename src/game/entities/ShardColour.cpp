// ShardColour: HSL to RGB for the cluster colours.
#include "game/entities/ShardColour.h"

static constexpr float third = 1.0f / 3.0f;
static constexpr float q =
    ShardColour::lightness + ShardColour::saturation - ShardColour::lightness * ShardColour::saturation;
static constexpr float p = 2.0f * ShardColour::lightness - q;

// One channel of HSL: t is first brought into [0, 1] by adding or subtracting 1 once.
static float channel(float t) {
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

ThreeFloats ShardColour::fromHue(float hue) {
    return ThreeFloats(channel(hue + third), channel(hue), channel(hue - third));
}

float ShardColour::nextHue(float hue, float step) {
    hue += step;
    if (hue > 1.0f) hue -= 1.0f;
    return hue;
}
