// Canvas: sampling coverage, compositing and the conversion to 8-bit pixels.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

// Holds a picture as premultiplied floats and turns it into straight 8-bit RGBA at the end. Shapes
// reach the pixels through paint(), which counts covered samples and hands the weighted colour to
// blendPremultiplied(), whereas place() overwrites pixels without blending. Alpha is divided out
// only in rgbaBytes(), which leaves the float picture unchanged. The hue conversion stands apart
// and only supplies colours.
static double hueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// p and q are the lowest and highest channel values, and each channel reads the same curve a third
// of a turn apart. Hue 0 with saturation and lightness 0.75 gives q = 0.9375 and p = 0.5625, so
// the colour is (0.9375, 0.5625, 0.5625).
Colour hslColour(double hue, double saturation, double lightness) {
    // Wraps any hue into one turn, so callers may overshoot: 1.8 becomes 0.8 and -0.05 becomes
    // 0.95.
    hue -= std::floor(hue);
    double q =
        lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    double p = 2 * lightness - q;
    return Colour{static_cast<float>(hueChannel(p, q, hue + 1.0 / 3)),
                  static_cast<float>(hueChannel(p, q, hue)),
                  static_cast<float>(hueChannel(p, q, hue - 1.0 / 3))};
}

// All zeros means fully transparent.
Canvas::Canvas(int width, int height)
    : imageWidth(width), imageHeight(height), pixels(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

void Canvas::paint(const Shape& shape, Colour colour, float alpha, int samplesPerSide) {
    paint(shape, colour, alpha, PixelRect{0, 0, imageWidth, imageHeight}, samplesPerSide);
}

void Canvas::paint(const Shape& shape, Colour colour, float alpha, PixelRect clip, int samplesPerSide) {
    if (shape.empty()) return;
    // Only the shape's bounding box is sampled, cut to the clip and the canvas; right and bottom
    // are exclusive.
    int left = std::max({clip.x, 0, static_cast<int>(std::floor(shape.left()))});
    int top = std::max({clip.y, 0, static_cast<int>(std::floor(shape.top()))});
    int right = std::min({clip.x + clip.width, imageWidth, static_cast<int>(std::ceil(shape.right())) + 1});
    int bottom =
        std::min({clip.y + clip.height, imageHeight, static_cast<int>(std::ceil(shape.bottom())) + 1});
    double step = 1.0 / samplesPerSide;
    int sampleCount = samplesPerSide * samplesPerSide;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            int inside = 0;
            for (int sy = 0; sy < samplesPerSide; ++sy) {
                for (int sx = 0; sx < samplesPerSide; ++sx) {
                    // Samples sit at the centres of their sub-cells: with 8 per side the first is
                    // 0.0625 into the pixel.
                    if (shape.contains(x + (sx + 0.5) * step, y + (sy + 0.5) * step)) ++inside;
                }
            }
            if (inside == 0) continue;
            // With 16 of 64 samples covered and alpha 0.5, the pixel is blended at 0.125.
            float a = alpha * static_cast<float>(inside) / static_cast<float>(sampleCount);
            blendPremultiplied(x, y, colour.red * a, colour.green * a, colour.blue * a, a);
        }
    }
}

void Canvas::blendPremultiplied(int x, int y, float red, float green, float blue, float alpha) {
    if (x < 0 || y < 0 || x >= imageWidth || y >= imageHeight) return;
    float* p = &pixels[(static_cast<std::size_t>(y) * imageWidth + x) * 4];
    // What lies below shows through by the remainder: alpha 0.5 over alpha 0.5 gives 0.5 + 0.5 ×
    // 0.5 = 0.75.
    float keep = 1 - alpha;
    p[0] = red + p[0] * keep;
    p[1] = green + p[1] * keep;
    p[2] = blue + p[2] * keep;
    p[3] = alpha + p[3] * keep;
}

// Transparent source pixels also replace what was there, and parts beyond the canvas are dropped.
void Canvas::place(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.imageHeight; ++sy) {
        for (int sx = 0; sx < source.imageWidth; ++sx) {
            int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= imageWidth || ty >= imageHeight) continue;
            const float* s = &source.pixels[(static_cast<std::size_t>(sy) * source.imageWidth + sx) * 4];
            float* t = &pixels[(static_cast<std::size_t>(ty) * imageWidth + tx) * 4];
            std::copy(s, s + 4, t);
        }
    }
}

static std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::vector<std::uint8_t> Canvas::rgbaBytes() const {
    std::vector<std::uint8_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::uint8_t alpha = toByte(pixels[i + 3]);
        out[i + 3] = alpha;
        // Testing the rounded byte also catches faint alphas that round to 0, and keeps the
        // division below away from zero.
        if (alpha == 0) {
            out[i] = out[i + 1] = out[i + 2] = 255;
            continue;
        }
        float a = pixels[i + 3];
        for (int c = 0; c < 3; ++c) out[i + c] = toByte(pixels[i + c] / a);
    }
    // Transparent pixels next to a coloured edge take that edge's colour, so that texture
    // filtering blends coloured shapes with their own colour instead of a white fringe.
    for (int pass = 0; pass < 2; ++pass) {
        // Reads come from `out` and writes go to the copy, so each pass spreads colour by exactly
        // one pixel, whatever the scan order.
        std::vector<std::uint8_t> padded = out;
        for (int y = 0; y < imageHeight; ++y) {
            for (int x = 0; x < imageWidth; ++x) {
                std::size_t i = (static_cast<std::size_t>(y) * imageWidth + x) * 4;
                if (out[i + 3] != 0) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= imageWidth || ny >= imageHeight) continue;
                        std::size_t n = (static_cast<std::size_t>(ny) * imageWidth + nx) * 4;
                        // Alpha stays 0 in padded pixels, so the second pass recognises those
                        // filled by the first by their no longer being pure white.
                        bool source = pass == 0 ? out[n + 3] != 0
                                                : (out[n + 3] != 0 || out[n] != 255 || out[n + 1] != 255 ||
                                                   out[n + 2] != 255);
                        if (!source) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += out[n + c];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // Adding half the count rounds to nearest: a sum of 302 over 3 pixels gives 101,
                // not 100.
                for (int c = 0; c < 3; ++c)
                    padded[i + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
        out = padded;
    }
    return out;
}
