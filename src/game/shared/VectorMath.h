// VectorMath: the few vector helpers the arena's entities share.
//
// All in single precision, as the game's motion is computed.
#pragma once

#include <cmath>

#include "frame/TwoFloats.h"

// Length of a vector: the square root of the sum of squares.
inline float vectorLength(const TwoFloats& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The vector scaled to length 1, or (0, 0) when it has zero length.
inline TwoFloats unitVector(const TwoFloats& v) {
    const float length = vectorLength(v);
    if (length == 0.0f) return TwoFloats(0.0f, 0.0f);
    return TwoFloats(v.x / length, v.y / length);
}

// Distance between two points.
inline float distanceBetween(const TwoFloats& a, const TwoFloats& b) {
    return vectorLength(a - b);
}
