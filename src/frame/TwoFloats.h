// TwoFloats: a pair of single-precision floats (x and y, or width and height).
//
// Points, sizes, scale factors, texture offsets and unit directions in game units.
// Arithmetic is componentwise; a float on either side applies to both components.
#pragma once

struct TwoFloats {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TwoFloats() = default;
    constexpr TwoFloats(float x, float y) : x(x), y(y) {}

    // Width and height are the same two components under their size names.
    constexpr float& width() { return x; }
    constexpr float& height() { return y; }
    constexpr float width() const { return x; }
    constexpr float height() const { return y; }

    constexpr TwoFloats& operator+=(const TwoFloats& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr TwoFloats& operator-=(const TwoFloats& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr TwoFloats& operator*=(const TwoFloats& o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    constexpr TwoFloats& operator/=(const TwoFloats& o) {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    constexpr TwoFloats& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr TwoFloats& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr TwoFloats operator+(TwoFloats a, const TwoFloats& b) { return a += b; }
    friend constexpr TwoFloats operator-(TwoFloats a, const TwoFloats& b) { return a -= b; }
    friend constexpr TwoFloats operator*(TwoFloats a, const TwoFloats& b) { return a *= b; }
    friend constexpr TwoFloats operator/(TwoFloats a, const TwoFloats& b) { return a /= b; }
    friend constexpr TwoFloats operator*(TwoFloats a, float s) { return a *= s; }
    friend constexpr TwoFloats operator*(float s, TwoFloats a) { return a *= s; }
    friend constexpr TwoFloats operator/(TwoFloats a, float s) { return a /= s; }
    friend constexpr TwoFloats operator-(const TwoFloats& a) { return {-a.x, -a.y}; }
    friend constexpr bool operator==(const TwoFloats&, const TwoFloats&) = default;
};
