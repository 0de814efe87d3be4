// IconPainter: subdividing the triangle into facets and painting them at one size.
#include "IconPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct Facet {
    Point a, b, c;
};

static Point midpoint(Point p, Point q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// Splits every facet into four at the midpoints of its sides.
static std::vector<Facet> subdivide(const std::vector<Facet>& facets) {
    std::vector<Facet> out;
    for (const Facet& f : facets) {
        Point ab = midpoint(f.a, f.b), bc = midpoint(f.b, f.c), ca = midpoint(f.c, f.a);
        out.push_back({f.a, ab, ca});
        out.push_back({ab, f.b, bc});
        out.push_back({ca, bc, f.c});
        out.push_back({ab, bc, ca});
    }
    return out;
}

static double length(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The triangle moved inwards by `gap` on every side (scaled about its incentre).
static std::vector<Point> inset(const Facet& f, double gap) {
    double la = length(f.b, f.c), lb = length(f.c, f.a), lc = length(f.a, f.b);
    double perimeter = la + lb + lc;
    Point centre{(la * f.a.x + lb * f.b.x + lc * f.c.x) / perimeter,
                 (la * f.a.y + lb * f.b.y + lc * f.c.y) / perimeter};
    double s = perimeter / 2;
    double area = std::sqrt(std::max(0.0, s * (s - la) * (s - lb) * (s - lc)));
    double inradius = area / s;
    double k = std::max(0.0, (inradius - gap) / inradius);
    std::vector<Point> out;
    for (Point p : {f.a, f.b, f.c})
        out.push_back({centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k});
    return out;
}

Canvas IconPainter::paint(int size) {
    Canvas canvas(size, size);
    const double unit = size / 256.0;  // the design is drawn on a 256-pixel square
    const Colour backdrop{0.33f, 0.5f, 0.66f}, backdropLight{0.42f, 0.6f, 0.76f};
    double corner = 44 * unit;
    double margin = size >= 32 ? 6 * unit : 0;
    canvas.paint(Shape::roundedRect(margin, margin, size - margin, size - margin, corner), backdrop, 1.0f);
    canvas.paint(Shape::roundedRect(margin, margin, size - margin, size * 0.5, corner), backdropLight, 0.35f);

    // The big triangle pointing up, in the middle of the square.
    Point top{128 * unit, 34 * unit}, left{28 * unit, 210 * unit}, right{228 * unit, 210 * unit};
    if (size < 32) top = {8, 1.5}, left = {0.8, 14.2}, right = {15.2, 14.2};
    std::vector<Facet> facets = subdivide({{top, right, left}});
    if (size >= 128) facets = subdivide(facets);

    double outline = std::max(size >= 32 ? 1.5 : 1.0, 9 * unit);   // pixels
    double seam = std::max(size >= 32 ? 0.45 : 0.35, 2.2 * unit);  // half the white line between facets
    std::vector<Point> outer = {top, right, left};
    Shape whole = Shape::polygon(outer);
    if (size >= 32) {
        canvas.paint(Shape::stroke(outer, true, outline).unite(whole).moved(0, outline * 0.8),
                     Colour{0, 0, 0}, 0.3f);
    }
    canvas.paint(Shape::stroke(outer, true, outline).unite(whole), Colour{1, 1, 1}, 1.0f);
    // The four big facets (top, right, left, middle) each have a hue of their own; the
    // smaller facets of the large icon vary a little around their big facet's hue.
    static const double facetHues[4] = {0.08, 0.55, 0.3, 0.83};
    for (std::size_t i = 0; i < facets.size(); ++i) {
        double hue =
            facets.size() == 4 ? facetHues[i] : facetHues[i / 4] + (static_cast<double>(i % 4) - 1.5) * 0.035;
        canvas.paint(Shape::polygon(inset(facets[i], seam)), hslColour(hue, 0.75, 0.75), 1.0f);
    }
    return canvas;
}
