// DistanceField: exact Euclidean distances on a grid, from every cell to the nearest cell
// of a set (the two-pass squared-distance transform of sampled functions).
#pragma once

#include <vector>

class DistanceField {
public:
    // For a width × height grid of flags, the distance (in cells) from each cell to the
    // nearest flagged cell; 0 on flagged cells, a large value when none is flagged.
    static std::vector<float> compute(const std::vector<unsigned char>& flagged, int width, int height);

    // Signed distance to the edge of `inside`: negative inside, positive outside, in cells.
    static std::vector<float> signedDistance(const std::vector<unsigned char>& inside, int width, int height);
};
