/*
 * Measures a captured RGB picture pixel by pixel through at(), which does no bounds check, so the
 * area counts clip their rectangle to the picture first. Object counting estimates the background
 * colour from the whole picture, then counts pixels that differ from it. Nothing is cached between
 * calls.
 */
#include "support/WindowPicture.h"

#include <algorithm>
#include <cstdlib>

bool WindowPicture::white(int x, int y) const {
    const unsigned char* p = at(x, y);
    return p[0] >= whiteLevel && p[1] >= whiteLevel && p[2] >= whiteLevel;
}

int WindowPicture::whitePixels(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(width, right); ++x) count += white(x, y) ? 1 : 0;
    return count;
}

void WindowPicture::backgroundColour(int out[3]) const {
    for (int c = 0; c < 3; ++c) {
        std::vector<int> values;
        for (int y = 0; y < height; y += 16)
            for (int x = 0; x < width; x += 16) values.push_back(at(x, y)[c]);
        // Only the middle element has to be in place, so no full sort is needed; an even count
        // takes the upper middle, index 2 of 4.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        out[c] = values[values.size() / 2];
    }
}

int WindowPicture::objectPixelsNear(int cx, int cy, int radius) const {
    int background[3];
    backgroundColour(background);
    int count = 0;
    for (int y = std::max(0, cy - radius); y < std::min(height, cy + radius); ++y) {
        for (int x = std::max(0, cx - radius); x < std::min(width, cx + radius); ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
            const unsigned char* p = at(x, y);
            // The channels' differences add up: 30 in each gives 90 and is not counted, 31 in each
            // gives 93 and is.
            const int distance = std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                                 std::abs(p[2] - background[2]);
            if (distance > 90) ++count;
        }
    }
    return count;
}
