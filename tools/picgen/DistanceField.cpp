// DistanceField: the one-dimensional lower envelope of parabolas, run over columns then rows.
#include "DistanceField.h"

#include <cmath>

// Finds distances by solving one line at a time: columns first, then rows over the columns'
// squared results, with the root taken last. The signed form runs this twice, for the set and its
// complement, and joins the halves. `far` marks cells with no source and is finite because
// subtracting two infinities would give NaN.
static const double far = 1e20;

// Squared distances along one line: out[q] = min over p of (q - p)² + f[p].
static void transformLine(const std::vector<double>& f, int n, std::vector<double>& out, std::vector<int>& v,
                          std::vector<double>& z) {
    // v lists the parabolas on the lower envelope, and v[i] is lowest from z[i] to z[i + 1], so z
    // needs n + 1 entries.
    int k = 0;
    v[0] = 0;
    z[0] = -far;
    z[1] = far;
    for (int q = 1; q < n; ++q) {
        // Where the new parabola crosses the last kept one: with zeros at 0 and 3 this is 9 / 6 =
        // 1.5.
        double s = ((f[q] + static_cast<double>(q) * q) - (f[v[k]] + static_cast<double>(v[k]) * v[k])) /
                   (2.0 * q - 2.0 * v[k]);
        // A crossing at or before the last parabola's start means it is nowhere lowest, so it is
        // dropped.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + static_cast<double>(q) * q) - (f[v[k]] + static_cast<double>(v[k]) * v[k])) /
                (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = far;
    }
    // q only grows, so k never has to step back.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        double d = q - v[k];
        out[q] = d * d + f[v[k]];
    }
}

std::vector<float> DistanceField::compute(const std::vector<unsigned char>& flagged, int width, int height) {
    int longest = width > height ? width : height;
    std::vector<double> f(longest), out(longest), z(longest + 1);
    std::vector<int> v(longest);
    std::vector<double> squared(static_cast<std::size_t>(width) * height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) f[y] = flagged[static_cast<std::size_t>(y) * width + x] ? 0 : far;
        transformLine(f, height, out, v, z);
        for (int y = 0; y < height; ++y) squared[static_cast<std::size_t>(y) * width + x] = out[y];
    }
    std::vector<float> distance(squared.size());
    for (int y = 0; y < height; ++y) {
        // A source 3 rows and 4 columns away arrives as 9 and becomes 16 + 9 = 25, hence distance
        // 5.
        for (int x = 0; x < width; ++x) f[x] = squared[static_cast<std::size_t>(y) * width + x];
        transformLine(f, width, out, v, z);
        for (int x = 0; x < width; ++x) {
            distance[static_cast<std::size_t>(y) * width + x] = static_cast<float>(std::sqrt(out[x]));
        }
    }
    return distance;
}

std::vector<float> DistanceField::signedDistance(const std::vector<unsigned char>& inside, int width,
                                                 int height) {
    std::vector<unsigned char> outside(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) outside[i] = inside[i] ? 0 : 1;
    std::vector<float> toInside = compute(inside, width, height);
    std::vector<float> toOutside = compute(outside, width, height);
    // Half a cell either way puts the zero level on the boundary between the two sets.
    for (std::size_t i = 0; i < toInside.size(); ++i) {
        // Two neighbours across the edge, each 1 from the other set, get -0.5 and 0.5.
        toInside[i] = inside[i] ? 0.5f - toOutside[i] : toInside[i] - 0.5f;
    }
    return toInside;
}
