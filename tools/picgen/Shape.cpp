// Shape: the inside tests of the basic shapes and their combinations.
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Represents regions as functions that answer whether a point is inside, paired with a bounding
// box. The factories capture their parameters by value, and the combining methods capture copies
// of both operands, so a result stays valid after its inputs are gone. Testing a combined shape
// runs down through the operands' own tests, so deep combinations cost more per point. A shape
// without a function is empty, and the combining methods deal with that case before they build a
// new one. Boxes are derived from the inputs' boxes and can be larger than the region itself.
Shape::Shape(std::function<bool(double, double)> inside, double left, double top, double right, double bottom)
    : inside(std::move(inside)), minX(left), minY(top), maxX(right), maxY(bottom) {}

double distanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    // t is how far along a-b the nearest point of the line lies. A segment of zero length takes t
    // = 0 and gives the distance to a, which stroke relies on for single points.
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    // Clamping makes points beyond an end measure to that end. For (0, 0)-(10, 0) and p = (13, 4),
    // t drops from 1.3 to 1 and the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

Shape Shape::polygon(const std::vector<Point>& points) {
    // The box starts inside out, so the first point sets its four sides.
    double left = std::numeric_limits<double>::max(), top = left;
    double right = -left, bottom = -left;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    if (points.size() < 3) return Shape();
    return Shape(
        [points](double x, double y) {
            // Counts the edges that cross a horizontal ray running right from the point, +1 for
            // those going down and -1 for those going up. Since any non-zero total is inside, the
            // corners may be listed in either direction.
            int winding = 0;
            std::size_t count = points.size();
            for (std::size_t i = 0; i < count; ++i) {
                const Point& a = points[i];
                // The modulo joins the last corner to the first.
                const Point& b = points[(i + 1) % count];
                double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
                // One end of the edge is tested with <= and the other with >, so a corner exactly
                // on the ray is not counted twice and horizontal edges are not counted.
                if (a.y <= y) {
                    if (b.y > y && side > 0) ++winding;
                } else if (b.y <= y && side < 0) {
                    --winding;
                }
            }
            return winding != 0;
        },
        left, top, right, bottom);
}

Shape Shape::disc(Point centre, double radius) {
    return Shape(
        [centre, radius](double x, double y) {
            double dx = x - centre.x, dy = y - centre.y;
            return dx * dx + dy * dy < radius * radius;
        },
        centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

Shape Shape::ring(Point centre, double innerRadius, double outerRadius) {
    return Shape(
        [centre, innerRadius, outerRadius](double x, double y) {
            double dx = x - centre.x, dy = y - centre.y;
            double squared = dx * dx + dy * dy;
            // The inner circle belongs to the ring and the outer one does not, so a disc of
            // innerRadius meets the ring without gap or overlap.
            return squared < outerRadius * outerRadius && squared >= innerRadius * innerRadius;
        },
        centre.x - outerRadius, centre.y - outerRadius, centre.x + outerRadius, centre.y + outerRadius);
}

Shape Shape::stroke(const std::vector<Point>& points, bool closed, double halfWidth) {
    if (points.empty()) return Shape();
    double left = std::numeric_limits<double>::max(), top = left;
    double right = -left, bottom = -left;
    for (const Point& p : points) {
        // The box grows by halfWidth to take in the round caps and joins.
        left = std::min(left, p.x - halfWidth);
        right = std::max(right, p.x + halfWidth);
        top = std::min(top, p.y - halfWidth);
        bottom = std::max(bottom, p.y + halfWidth);
    }
    return Shape(
        [points, closed, halfWidth](double x, double y) {
            std::size_t count = points.size();
            std::size_t segments = closed ? count : count - 1;
            // A single open point has no segments, so it is handled apart and becomes a disc.
            if (count == 1) return distanceToSegment({x, y}, points[0], points[0]) < halfWidth;
            for (std::size_t i = 0; i < segments; ++i) {
                if (distanceToSegment({x, y}, points[i], points[(i + 1) % count]) < halfWidth) return true;
            }
            return false;
        },
        left, top, right, bottom);
}

Shape Shape::roundedRect(double left, double top, double right, double bottom, double radius) {
    return Shape(
        [=](double x, double y) {
            // The left and top edges are inside, the right and bottom ones outside, so
            // square-cornered rectangles side by side share no point.
            if (x < left || x >= right || y < top || y >= bottom) return false;
            if (radius <= 0) return true;
            // Finds the nearest point of the rectangle shrunk by the radius, then tests the
            // distance to it. For a 10 × 10 square with radius 2, (1, 1) is measured from (2, 2)
            // and is inside, while (0.5, 0.5) is outside. The radius must not exceed half the
            // shorter side, as std::clamp needs its bounds in order.
            double cx = std::clamp(x, left + radius, right - radius);
            double cy = std::clamp(y, top + radius, bottom - radius);
            double dx = x - cx, dy = y - cy;
            return dx * dx + dy * dy < radius * radius;
        },
        left, top, right, bottom);
}

Shape Shape::unite(const Shape& other) const {
    // Returning the other operand keeps the zero box of an empty shape from stretching the result
    // to the origin, and lets a loop collect shapes starting from Shape().
    if (empty()) return other;
    if (other.empty()) return *this;
    Shape a = *this, b = other;
    return Shape([a, b](double x, double y) { return a.contains(x, y) || b.contains(x, y); },
                 std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
                 std::max(maxY, other.maxY));
}

Shape Shape::intersect(const Shape& other) const {
    if (empty() || other.empty()) return Shape();
    Shape a = *this, b = other;
    // If the operands' boxes lie apart, the new box comes out inverted although empty() is still
    // false.
    return Shape([a, b](double x, double y) { return a.contains(x, y) && b.contains(x, y); },
                 std::max(minX, other.minX), std::max(minY, other.minY), std::min(maxX, other.maxX),
                 std::min(maxY, other.maxY));
}

Shape Shape::subtract(const Shape& other) const {
    if (empty() || other.empty()) return *this;
    Shape a = *this, b = other;
    // Keeps the whole box of the first operand, even where the cut removes its outer parts.
    return Shape([a, b](double x, double y) { return a.contains(x, y) && !b.contains(x, y); }, minX, minY,
                 maxX, maxY);
}

Shape Shape::moved(double dx, double dy) const {
    if (empty()) return *this;
    Shape a = *this;
    // The point is moved back instead of the shape forward: after moved(5, 0), x = 7 asks the
    // original about x = 2.
    return Shape([a, dx, dy](double x, double y) { return a.contains(x - dx, y - dy); }, minX + dx, minY + dy,
                 maxX + dx, maxY + dy);
}
