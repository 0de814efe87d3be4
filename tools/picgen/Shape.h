// Shape: a region of the plane that the picture generator fills, given by an inside test
// and a bounding box (pixel units, x right, y down).
//
// Polygons, discs, rings and strokes are made by the factories; shapes combine by union,
// intersection and difference. The canvas samples `contains` many times per pixel, which is
// how every edge gets its anti-aliasing.
#pragma once

#include <functional>
#include <vector>

struct Point {
    double x = 0;
    double y = 0;
};

class Shape {
public:
    Shape() = default;
    Shape(std::function<bool(double, double)> inside, double left, double top, double right, double bottom);

    bool contains(double x, double y) const { return inside && inside(x, y); }
    bool empty() const { return !inside; }
    double left() const { return minX; }
    double top() const { return minY; }
    double right() const { return maxX; }
    double bottom() const { return maxY; }

    // A closed polygon, filled by the non-zero winding rule.
    static Shape polygon(const std::vector<Point>& points);
    static Shape disc(Point centre, double radius);
    // The band between two circles around `centre`.
    static Shape ring(Point centre, double innerRadius, double outerRadius);
    // Every point within `halfWidth` of the polyline (round joins and caps).
    static Shape stroke(const std::vector<Point>& points, bool closed, double halfWidth);
    // An axis-aligned rectangle with corners rounded by `radius`.
    static Shape roundedRect(double left, double top, double right, double bottom, double radius);

    Shape unite(const Shape& other) const;
    Shape intersect(const Shape& other) const;
    Shape subtract(const Shape& other) const;
    // The same shape moved by (dx, dy).
    Shape moved(double dx, double dy) const;

private:
    std::function<bool(double, double)> inside;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Distance from p to the segment a-b.
double distanceToSegment(Point p, Point a, Point b);
