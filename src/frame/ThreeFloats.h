// ThreeFloats: three single-precision floats.
//
// RGB colours with components 0 to 1 (opacity always travels as a separate float), and hue,
// saturation and lightness in the shard colour rule. Arithmetic is componentwise.
#pragma once

struct ThreeFloats {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr ThreeFloats() = default;
    constexpr ThreeFloats(float x, float y, float z) : x(x), y(y), z(z) {}

    // The colour names of the same three components.
    constexpr float r() const { return x; }
    constexpr float g() const { return y; }
    constexpr float b() const { return z; }

    constexpr ThreeFloats& operator+=(const ThreeFloats& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr ThreeFloats& operator-=(const ThreeFloats& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr ThreeFloats& operator*=(const ThreeFloats& o) {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }
    constexpr ThreeFloats& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    friend constexpr ThreeFloats operator+(ThreeFloats a, const ThreeFloats& b) { return a += b; }
    friend constexpr ThreeFloats operator-(ThreeFloats a, const ThreeFloats& b) { return a -= b; }
    friend constexpr ThreeFloats operator*(ThreeFloats a, const ThreeFloats& b) { return a *= b; }
    friend constexpr ThreeFloats operator*(ThreeFloats a, float s) { return a *= s; }
    friend constexpr ThreeFloats operator*(float s, ThreeFloats a) { return a *= s; }
    friend constexpr bool operator==(const ThreeFloats&, const ThreeFloats&) = default;
};
