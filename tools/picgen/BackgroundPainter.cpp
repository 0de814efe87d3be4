// BackgroundPainter: scattering the triangles of the two background layers.
#include "BackgroundPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Rng.h"

static const double pi = 3.14159265358979323846;
static const float triangleAlpha = 128.0f / 255.0f;  // two overlapping triangles give 192
static const double targetCoverage = 0.5;            // fraction of the tile

// Paints the triangle at its nine wrapped positions so that the tile repeats seamlessly.
static void paintWrapped(Canvas& canvas, const std::vector<Point>& corners) {
    Shape triangle = Shape::polygon(corners);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            canvas.paint(triangle.moved(dx * BackgroundPainter::tileSize, dy * BackgroundPainter::tileSize),
                         Colour{1, 1, 1}, triangleAlpha);
        }
    }
}

// A triangle around `centre` whose corners sit at `radius` (each a little more or less)
// and at angles a third of a turn apart (each a little off), turned by `rotation`.
static std::vector<Point> looseTriangle(Rng& rng, Point centre, double radius, double rotation,
                                        double wobble) {
    std::vector<Point> corners;
    for (int i = 0; i < 3; ++i) {
        double angle = rotation + 2 * pi * i / 3 + rng.range(-wobble, wobble);
        double r = radius * rng.range(0.8, 1.15);
        corners.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return corners;
}

double BackgroundPainter::coveredFraction(const Canvas& tile) {
    int covered = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            if (tile.alphaAt(x, y) >= 0.5f / 255.0f) ++covered;
        }
    }
    return static_cast<double>(covered) / (tile.width() * tile.height());
}

// Distance between two points of the tile, measured the short way round its wrapped edges.
static double wrappedDistance(Point a, Point b) {
    const double size = BackgroundPainter::tileSize;
    double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    dx = std::min(dx, size - dx);
    dy = std::min(dy, size - dy);
    return std::sqrt(dx * dx + dy * dy);
}

// The highest alpha already on the tile under the triangle (pixel centres, wrapped).
static float alphaUnder(const Canvas& canvas, const std::vector<Point>& corners) {
    Shape triangle = Shape::polygon(corners);
    const int size = BackgroundPainter::tileSize;
    float highest = 0;
    for (int y = static_cast<int>(std::floor(triangle.top())); y <= triangle.bottom(); ++y) {
        for (int x = static_cast<int>(std::floor(triangle.left())); x <= triangle.right(); ++x) {
            if (!triangle.contains(x + 0.5, y + 0.5)) continue;
            highest =
                std::max(highest, canvas.alphaAt(((x % size) + size) % size, ((y % size) + size) % size));
        }
    }
    return highest;
}

// Places triangles made by `makeTriangle` until the target coverage is reached. Of several
// candidates each time the one farthest from the triangles already placed wins, which
// spreads them evenly; with `singleOverlaps` no spot is covered by more than two of them.
template <typename MakeTriangle>
static Canvas scatter(Rng& rng, MakeTriangle makeTriangle, int candidatesPerTriangle, bool singleOverlaps) {
    const int attempts = 4000;
    Canvas canvas(BackgroundPainter::tileSize, BackgroundPainter::tileSize);
    std::vector<Point> centres;
    for (int attempt = 0; attempt < attempts && BackgroundPainter::coveredFraction(canvas) < targetCoverage;
         ++attempt) {
        std::vector<Point> best;
        double bestDistance = -1;
        for (int c = 0; c < candidatesPerTriangle; ++c) {
            Point centre;
            std::vector<Point> corners = makeTriangle(rng, centre);
            if (singleOverlaps && alphaUnder(canvas, corners) > 0.6f) continue;
            double nearest = 1e9;
            for (const Point& other : centres) nearest = std::min(nearest, wrappedDistance(centre, other));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = corners;
            }
        }
        if (best.empty()) continue;
        Point centre{(best[0].x + best[1].x + best[2].x) / 3, (best[0].y + best[1].y + best[2].y) / 3};
        centres.push_back(centre);
        paintWrapped(canvas, best);
    }
    return canvas;
}

Canvas BackgroundPainter::paintFirst() {
    Rng rng(0x5EED0001);
    return scatter(
        rng,
        [](Rng& r, Point& centre) {
            centre = {r.range(0, tileSize), r.range(0, tileSize)};
            double radius = r.range(26, 58);  // pixels
            return looseTriangle(r, centre, radius, r.range(0, 2 * pi), 0.35);
        },
        5, true);
}

Canvas BackgroundPainter::paintSecond() {
    Rng rng(0x5EED0002);
    return scatter(
        rng,
        [](Rng& r, Point& centre) {
            centre = {r.range(0, tileSize), r.range(0, tileSize)};
            double radius = r.range(12, 30);                      // pixels
            double rotation = r.unit() < 0.5 ? -pi / 2 : pi / 2;  // upright or upside down
            return looseTriangle(r, centre, radius, rotation, 0.12);
        },
        8, false);
}
