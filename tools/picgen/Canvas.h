// Canvas: a floating-point RGBA picture that shapes are painted onto, and its 8-bit form.
//
// Colours are kept premultiplied by alpha while painting, so that painting one translucent
// shape over another composes the usual way ("over"). Each pixel's coverage of a shape is
// measured with a grid of samples inside the pixel, which gives anti-aliased edges.
#pragma once

#include <cstdint>
#include <vector>

#include "Shape.h"

struct Colour {
    float red = 1;
    float green = 1;
    float blue = 1;
};

// A pixel rectangle: left, top, width, height.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pastel colour of hue `hue` (0 to 1) at the given saturation and lightness.
Colour hslColour(double hue, double saturation, double lightness);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return imageWidth; }
    int height() const { return imageHeight; }

    // Paints `colour` at opacity `alpha` over every pixel of `clip` that `shape` covers,
    // weighted by the covered fraction of the pixel (samplesPerSide² samples per pixel).
    void paint(const Shape& shape, Colour colour, float alpha, PixelRect clip, int samplesPerSide = 8);
    // The same, clipped to the whole canvas.
    void paint(const Shape& shape, Colour colour, float alpha, int samplesPerSide = 8);

    // Composes one premultiplied pixel value over the pixel at (x, y).
    void blendPremultiplied(int x, int y, float red, float green, float blue, float alpha);
    // Copies `source` into this canvas with its top-left corner at (x, y).
    void place(const Canvas& source, int x, int y);

    float alphaAt(int x, int y) const { return pixels[(y * imageWidth + x) * 4 + 3]; }

    // Straight (not premultiplied) 8-bit RGBA, rows top to bottom. Fully transparent pixels
    // are stored as transparent white, so that filtered edges of white shapes stay white.
    std::vector<std::uint8_t> rgbaBytes() const;

private:
    int imageWidth;
    int imageHeight;
    std::vector<float> pixels;  // premultiplied red, green, blue, alpha
};
