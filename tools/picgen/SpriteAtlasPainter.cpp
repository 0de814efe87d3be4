// SpriteAtlasPainter: the shard triangles, pickup pictures, bullets and blob.
#include "SpriteAtlasPainter.h"

#include <cmath>
#include <cstdio>

// Draws the sprites into one atlas and can lay out a sheet for looking at them. The region table
// fixes where a sprite lives; paint looks up a rectangle by name and hands it to the matching
// drawing code, which works in atlas pixels measured from that rectangle. Shards come from tables
// of triangle corners, while the pickup icons, bullets and blob are built from basic shapes.
// Shards are painted white because stamping multiplies by a tint, so the tint alone decides their
// colour. preview reads a finished atlas back and needs the same region and shard tables.
static const double pi = 3.14159265358979323846;

const std::vector<SpriteRegion>& SpriteAtlasPainter::regions() {
    // Built on the first call and kept, so the returned reference stays valid. Neighbouring
    // regions are one pixel apart (PickupBack ends at 128, PickupRing starts at 129), and the
    // second row starts at 129, below the tallest sprite. Keep that gap when adding a region.
    static const std::vector<SpriteRegion> table = {
        {"PickupBack", {0, 0, 128, 128}},      {"PickupRing", {129, 0, 57, 56}},
        {"PickupSelectAll", {187, 0, 46, 49}}, {"PickupUndo", {234, 0, 43, 38}},
        {"MineTri2", {278, 0, 39, 10}},        {"PickupClipboard", {318, 0, 38, 50}},
        {"PlayerTri2", {357, 0, 33, 40}},      {"Blob", {391, 0, 32, 32}},
        {"EnemyTri2", {424, 0, 31, 15}},       {"MineTri3", {456, 0, 30, 23}},
        {"MineTri5", {0, 129, 29, 7}},         {"EnemyTri1", {30, 129, 27, 15}},
        {"PlayerTri0", {58, 129, 26, 28}},     {"EnemyTri0", {487, 0, 23, 27}},
        {"EnemyTri4", {85, 129, 22, 33}},      {"PlayerTri1", {108, 129, 21, 21}},
        {"MineTri0", {130, 129, 21, 10}},      {"PlayerTri3", {152, 129, 19, 27}},
        {"MineTri1", {172, 129, 18, 31}},      {"EnemyTri3", {191, 129, 17, 31}},
        {"EnemyBullet", {209, 129, 16, 24}},   {"PlayerBullet", {226, 129, 16, 24}},
        {"MineTri4", {243, 129, 9, 23}},
    };
    return table;
}

// Searches by text, so the names in the shard tables and in the calls must match the region table
// exactly. An unknown name returns a default rectangle without any message.
PixelRect SpriteAtlasPainter::regionRect(const std::string& name) {
    for (const SpriteRegion& region : regions()) {
        if (name == region.name) return region.rect;
    }
    return PixelRect{};
}

// One shard: its region, where the game places the region's top-left corner inside the
// owner's 64 × 64 box, and the triangle's corners in that box. The corners span exactly the
// region rectangle, so each triangle fills its box.
struct ShardShape {
    // Must be a name from the region table.
    const char* name;
    // Equals the smallest x and y of the corners; shardTriangle checks this.
    Point offset;  // pixels inside the owner's box
    Point corners[3];
};

// The extent of the corners has to equal the region's size: PlayerTri0 runs from 18 to 44 and from
// 19 to 47, which is its 26 × 28 region.
static const ShardShape playerShards[] = {
    {"PlayerTri0", {18, 19}, {{18, 19}, {44, 19}, {31, 47}}},
    {"PlayerTri1", {20, 11}, {{30.5, 11}, {41, 32}, {20, 32}}},
    {"PlayerTri2", {15, 13}, {{31.5, 13}, {48, 53}, {15, 53}}},
    {"PlayerTri3", {29, 17}, {{31.5, 17}, {48, 44}, {29, 44}}},
};
static const ShardShape enemyShards[] = {
    {"EnemyTri0", {9, 9}, {{9, 9}, {32, 22}, {21, 36}}},
    {"EnemyTri1", {28, 10}, {{55, 10}, {40, 25}, {28, 18}}},
    {"EnemyTri2", {24, 18}, {{34, 18}, {55, 33}, {24, 30}}},
    {"EnemyTri3", {13, 23}, {{20, 23}, {30, 38}, {13, 54}}},
    {"EnemyTri4", {18, 22}, {{40, 22}, {33, 55}, {18, 32}}},
};
static const ShardShape mineShards[] = {
    {"MineTri0", {20, 35}, {{20, 35}, {41, 35}, {30.5, 45}}},
    {"MineTri1", {18, 16}, {{18, 16}, {36, 16}, {27, 47}}},
    {"MineTri2", {11, 28}, {{11, 38}, {30.5, 28}, {50, 38}}},
    {"MineTri3", {19, 20}, {{19, 20}, {49, 20}, {34, 43}}},
    {"MineTri4", {26, 17}, {{30.5, 17}, {35, 40}, {26, 40}}},
    {"MineTri5", {18, 33}, {{18, 40}, {32.5, 33}, {47, 40}}},
};

// Points at one of the static shard arrays without owning it; the length is kept beside it.
struct ShardCluster {
    const ShardShape* shards;
    int count;
};

// The counts are written by hand and must follow the arrays. The order matters as well: preview
// takes index 2 to be the mines.
static const ShardCluster clusters[] = {{playerShards, 4}, {enemyShards, 5}, {mineShards, 6}};

static const Colour white{1, 1, 1};

// A shard's triangle in atlas pixels. Reports a triangle that does not span its region.
static Shape shardTriangle(const ShardShape& shard, PixelRect rect) {
    // The extremes start inside out, so the first corner replaces them all.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    std::vector<Point> points;
    for (const Point& corner : shard.corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
        // Moves the corner from the owner's box into the atlas. For PlayerTri0, (31, 47) becomes
        // (31 - 18 + 58, 47 - 19 + 129) = (71, 157), the bottom edge of its region.
        points.push_back({corner.x - shard.offset.x + rect.x, corner.y - shard.offset.y + rect.y});
    }
    // Exact comparison works here because the coordinates are whole or half numbers, which doubles
    // hold without rounding. A mismatch is only reported; the triangle is still returned.
    if (left != shard.offset.x || top != shard.offset.y || right - left != rect.width ||
        bottom - top != rect.height) {
        std::fprintf(stderr, "picgen: the triangle of %s does not span its region\n", shard.name);
    }
    return Shape::polygon(points);
}

// The regular polygon with `sides` corners around `centre`, the first at `startAngle`.
static std::vector<Point> regularPolygon(Point centre, double radius, int sides, double startAngle) {
    std::vector<Point> points;
    for (int i = 0; i < sides; ++i) {
        // With y pointing down, growing angles run clockwise, and a start of -pi / 2 puts the
        // first corner at the top.
        double angle = startAngle + 2 * pi * i / sides;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

// The panel behind the current ability: a translucent white hexagon with a solid rim.
static void paintPickupBack(Canvas& canvas, PixelRect r) {
    Point centre{r.x + r.width / 2.0, r.y + r.height / 2.0};
    // The hexagon stands on a corner, so it fills the 128-pixel height but is only about 111 wide,
    // leaving some 8.5 pixels free on either side.
    double outer = r.width / 2.0;  // corner radius, pixels
    std::vector<Point> hexagon = regularPolygon(centre, outer, 6, -pi / 2);
    std::vector<Point> inner = regularPolygon(centre, outer - 5, 6, -pi / 2);
    std::vector<Point> innerLine = regularPolygon(centre, outer - 11, 6, -pi / 2);
    canvas.paint(Shape::polygon(inner), white, 0.42f, r);
    // Cutting the inner hexagon out keeps the solid rim from covering the translucent fill painted
    // just before.
    canvas.paint(Shape::polygon(hexagon).subtract(Shape::polygon(inner)), white, 1.0f, r);
    // A closed line two pixels wide, lying inside the rim on top of the fill.
    canvas.paint(Shape::stroke(innerLine, true, 1.0), white, 0.7f, r);
}

// The ring around a pickup: eight white dashes with round ends, turned by the game.
static void paintPickupRing(Canvas& canvas, PixelRect r) {
    Point centre{r.x + r.width / 2.0, r.y + r.height / 2.0};
    const int dashes = 8;
    // The dashes reach 25 + 2.2 = 27.2 pixels from the centre, which still fits the half height of
    // 28.
    const double radius = 25.0, halfWidth = 2.2;  // pixels
    for (int i = 0; i < dashes; ++i) {
        std::vector<Point> arc;
        // A dash fills 62 % of its 45 degree share, about 28 degrees. The round ends then reach
        // 2.2 pixels further on both sides, leaving a visible gap of roughly 3 pixels.
        double start = 2 * pi * i / dashes, length = 2 * pi / dashes * 0.62;
        // Twelve short straight pieces stand in for the arc; both ends are included, hence 13
        // points.
        for (int k = 0; k <= 12; ++k) {
            double angle = start + length * k / 12;
            arc.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
        canvas.paint(Shape::stroke(arc, false, halfWidth), white, 1.0f, r);
    }
}

static const Colour iconOutline{0.12f, 0.13f, 0.2f};

// Paints `shape` in `colour` with a dark border around it, which keeps coloured icons
// readable on the white panel and on the pale arena alike.
static void paintOutlined(Canvas& canvas, const Shape& shape, const Shape& border, Colour colour,
                          PixelRect r) {
    // The border goes first and the opaque shape covers its middle, so `border` has to be the
    // larger of the two for a rim to show.
    canvas.paint(border, iconOutline, 0.85f, r);
    canvas.paint(shape, colour, 1.0f, r);
}

// Select all: a dotted square outline around a solid square.
static void paintPickupSelectAll(Canvas& canvas, PixelRect r) {
    const Colour blue{0.25f, 0.6f, 1.0f};
    // The inset leaves room for the dots, whose borders reach 3.6 pixels outwards from these
    // lines.
    double left = r.x + 4.5, top = r.y + 6, right = r.x + r.width - 4.5, bottom = r.y + r.height - 6;
    const int dotsPerSide = 4;
    Shape dots, dotBorders;
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < dotsPerSide; ++i) {
            // t takes 0, 0.25, 0.5 and 0.75 but not 1, since the end corner is the first dot of
            // the next side. The sides run clockwise, so the 16 dots include each corner once.
            double t = static_cast<double>(i) / dotsPerSide;
            Point p;
            if (side == 0) p = {left + (right - left) * t, top};
            if (side == 1) p = {right, top + (bottom - top) * t};
            if (side == 2) p = {right - (right - left) * t, bottom};
            if (side == 3) p = {left, bottom - (bottom - top) * t};
            Shape dot = Shape::roundedRect(p.x - 3.0, p.y - 3.0, p.x + 3.0, p.y + 3.0, 1.0);
            // Dots and borders are gathered into two shapes so that one paintOutlined call puts
            // the borders beneath the dots.
            dots = dots.unite(dot);
            dotBorders =
                dotBorders.unite(Shape::roundedRect(p.x - 3.6, p.y - 3.6, p.x + 3.6, p.y + 3.6, 1.6));
        }
    }
    paintOutlined(canvas, dots, dotBorders, blue, r);
    Shape core = Shape::roundedRect(left + 8, top + 8, right - 8, bottom - 8, 2.5);
    // 1.5 pixels larger than the core on each side, which is the width of the rim that remains
    // visible.
    Shape coreBorder = Shape::roundedRect(left + 6.5, top + 6.5, right - 6.5, bottom - 6.5, 3.5);
    paintOutlined(canvas, core, coreBorder, Colour{0.55f, 0.8f, 1.0f}, r);
}

// Undo: an arrow turning back to the left over a curved shaft.
static void paintPickupUndo(Canvas& canvas, PixelRect r) {
    const Colour green{0.35f, 0.9f, 0.45f};
    Point centre{r.x + 24.0, r.y + 22.0};
    const double radius = 11.5, halfWidth = 3.6;  // pixels
    std::vector<Point> arc;
    for (int k = 0; k <= 24; ++k) {
        // The sweep is 225 degrees, from -90 to 135. As y points down, it ends about 8.1 pixels
        // left of and below the centre.
        double angle = -pi / 2 + (pi * 1.25) * k / 24;  // from the top, clockwise round to the lower left
        arc.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    // Continues the arc from its topmost point to the left. It ends 2 pixels inside the arrow
    // head, whose back is at 15, so no seam shows between them.
    std::vector<Point> shaft = {{r.x + 13.0, centre.y - radius}, {centre.x, centre.y - radius}};
    // Arc, shaft and head are united before painting; outlined one by one, their dark borders
    // would cut across the joints.
    Shape body = Shape::stroke(arc, false, halfWidth).unite(Shape::stroke(shaft, false, halfWidth));
    Shape bodyBorder =
        Shape::stroke(arc, false, halfWidth + 1.8).unite(Shape::stroke(shaft, false, halfWidth + 1.8));
    std::vector<Point> head = {{r.x + 3.0, centre.y - radius},
                               {r.x + 15.0, centre.y - radius - 10.5},
                               {r.x + 15.0, centre.y - radius + 10.5}};
    Shape headShape = Shape::polygon(head);
    // The closed stroke covers only a band along the edges, so the filled head is added to make a
    // solid border shape 1.8 pixels larger.
    Shape headBorder = Shape::stroke(head, true, 1.8).unite(headShape);
    paintOutlined(canvas, body.unite(headShape), bodyBorder.unite(headBorder), green, r);
}

// Clipboard: a board with a sheet of paper, lines of text and a clip at the top.
static void paintPickupClipboard(Canvas& canvas, PixelRect r) {
    const Colour board{0.95f, 0.6f, 0.25f};
    const Colour paper{1.0f, 0.98f, 0.9f};
    const Colour clip{0.55f, 0.6f, 0.72f};
    double left = r.x + 2.5, top = r.y + 5.5, right = r.x + r.width - 2.5, bottom = r.y + r.height - 2.5;
    Shape boardShape = Shape::roundedRect(left, top, right, bottom, 4);
    paintOutlined(canvas, boardShape,
                  Shape::roundedRect(left - 1.8, top - 1.8, right + 1.8, bottom + 1.8, 5.5), board, r);
    // Painted after the board and inset from it, so the board stays visible as a frame.
    canvas.paint(Shape::roundedRect(left + 5, top + 6, right - 5, bottom - 4.5, 1.5), paper, 1.0f, r);
    for (int line = 0; line < 4; ++line) {
        // The four lines lie 6.5 pixels apart, from 19.5 to 39 below the region's top, and end
        // above the paper's lower edge at 43.
        double y = top + 14 + line * 6.5;
        // The last line stops 6.5 pixels earlier, like the end of a paragraph.
        double end = line == 3 ? right - 16 : right - 9.5;
        canvas.paint(Shape::stroke({{left + 9.5, y}, {end, y}}, false, 1.2), Colour{0.45f, 0.5f, 0.62f}, 1.0f,
                     r);
    }
    double middle = r.x + r.width / 2.0;
    // Reaches 6 pixels below the board's top edge and is painted after board and paper, so it
    // seems to grip both.
    Shape clipShape = Shape::roundedRect(middle - 9, r.y + 2, middle + 9, top + 6, 2.5);
    paintOutlined(canvas, clipShape,
                  Shape::roundedRect(middle - 10.8, r.y + 0.2, middle + 10.8, top + 7.8, 3.5), clip, r);
    // A dot in the outline colour that reads as a hole in the clip.
    canvas.paint(Shape::disc({middle, r.y + 4.5}, 1.8), iconOutline, 1.0f, r);
}

// A bullet: a narrow triangle pointing up the image, with a lighter core.
static void paintBullet(Canvas& canvas, PixelRect r, Colour body, Colour core) {
    double middle = r.x + r.width / 2.0;
    // The offsets are written for a 16 × 24 region: the base runs from 2.5 to 13.5, centred on the
    // middle at 8. A region of another size needs new numbers.
    std::vector<Point> outline = {{middle, r.y + 0.5}, {r.x + 13.5, r.y + 23.5}, {r.x + 2.5, r.y + 23.5}};
    canvas.paint(Shape::polygon(outline), body, 1.0f, r);
    std::vector<Point> inner = {{middle, r.y + 7.0}, {r.x + 10.5, r.y + 21.0}, {r.x + 5.5, r.y + 21.0}};
    // The core lies inside the body and must be painted after it.
    canvas.paint(Shape::polygon(inner), core, 1.0f, r);
}

Canvas SpriteAtlasPainter::paint() {
    Canvas canvas(imageWidth, imageHeight);
    // The regions do not overlap, so the order of the sprites in this method is free; only the
    // layers within one sprite depend on order.
    for (const ShardCluster& cluster : clusters) {
        for (int i = 0; i < cluster.count; ++i) {
            const ShardShape& shard = cluster.shards[i];
            PixelRect rect = regionRect(shard.name);
            canvas.paint(shardTriangle(shard, rect), white, 1.0f, rect);
        }
    }
    paintPickupBack(canvas, regionRect("PickupBack"));
    paintPickupRing(canvas, regionRect("PickupRing"));
    paintPickupSelectAll(canvas, regionRect("PickupSelectAll"));
    paintPickupUndo(canvas, regionRect("PickupUndo"));
    paintPickupClipboard(canvas, regionRect("PickupClipboard"));
    // Bullets carry their own colours, unlike the white shards, and are stamped with a white tint
    // that leaves them unchanged.
    paintBullet(canvas, regionRect("EnemyBullet"), Colour{0.62f, 0.3f, 1.0f}, Colour{0.85f, 0.7f, 1.0f});
    paintBullet(canvas, regionRect("PlayerBullet"), Colour{1.0f, 0.95f, 0.55f}, Colour{1.0f, 1.0f, 0.9f});
    PixelRect blob = regionRect("Blob");
    // A radius of 15.5 in a 32-pixel region leaves half a pixel free at the edge for the soft rim.
    canvas.paint(Shape::disc({blob.x + 16.0, blob.y + 16.0}, 15.5), white, 1.0f, blob);
    return canvas;
}

// Copies the region `name` of `atlas` onto `target` at (x, y), multiplied by `tint`.
static void stamp(Canvas& target, const Canvas& atlas, const std::vector<std::uint8_t>& bytes, PixelRect r,
                  int x, int y, Colour tint) {
    for (int sy = 0; sy < r.height; ++sy) {
        for (int sx = 0; sx < r.width; ++sx) {
            // Rows are as long as the whole atlas, not the region, with four bytes to a pixel. The
            // caller passes the bytes in, so they are fetched once and not for each stamp.
            std::size_t i = (static_cast<std::size_t>(r.y + sy) * atlas.width() + r.x + sx) * 4;
            float a = bytes[i + 3] / 255.0f;
            if (a == 0) continue;
            // The atlas bytes hold plain colour, so it is multiplied by alpha here before
            // blending.
            target.blendPremultiplied(x + sx, y + sy, bytes[i] / 255.0f * tint.red * a,
                                      bytes[i + 1] / 255.0f * tint.green * a,
                                      bytes[i + 2] / 255.0f * tint.blue * a, a);
        }
    }
}

Canvas SpriteAtlasPainter::preview(const Canvas& atlas) {
    // Fetched once and shared by the stamps below.
    std::vector<std::uint8_t> bytes = atlas.rgbaBytes();
    // Two halves stacked, with a margin of 8 pixels left and right: the same content is shown on a
    // dark and on a mid-tone background.
    Canvas out(imageWidth + 16, imageHeight * 2 + 120);
    const Colour dark{0.16f, 0.18f, 0.24f}, mid{0.45f, 0.55f, 0.5f};
    out.paint(Shape::roundedRect(0, 0, out.width(), out.height() / 2.0, 0), dark, 1.0f, 1);
    out.paint(Shape::roundedRect(0, out.height() / 2.0, out.width(), out.height(), 0), mid, 1.0f, 1);
    // Clusters, tinted as the game tints them (hue steps of a sixth, then sevenths for mines).
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 3; ++c) {
            for (int copy = 0; copy < 2; ++copy) {
                // c * 2 + copy numbers the six clusters of a row from 0 to 5, spacing their hues
                // by 0.13 and their boxes by 80 pixels, which leaves 16 between the 64-pixel
                // boxes.
                double hue = 0.13 * (c * 2 + copy) + 0.05;
                int baseX = 8 + (c * 2 + copy) * 80, baseY = 8 + row * (out.height() / 2);
                const ShardCluster& cluster = clusters[c];
                for (int i = 0; i < cluster.count; ++i) {
                    const ShardShape& shard = cluster.shards[i];
                    // The casts lose nothing because the offsets in the shard tables are whole
                    // numbers.
                    stamp(out, atlas, bytes, regionRect(shard.name), baseX + static_cast<int>(shard.offset.x),
                          baseY + static_cast<int>(shard.offset.y), hslColour(hue, 0.75, 0.75));
                    // The step is added after drawing, so the first four mine shards are a sixth
                    // apart and the last two a seventh. This must stay in step with the hue steps
                    // that ScenePreview::play passes for its mines.
                    hue += (c == 2 && i >= 3) ? 1.0 / 7 : 1.0 / 6;
                }
            }
        }
        // Starts 80 pixels below the clusters' top, clear of their 64-pixel boxes.
        int top = 8 + row * (out.height() / 2) + 80;
        for (const SpriteRegion& region : regions()) {
            // Keeps the atlas layout, and the white tint shows the sprites in their stored
            // colours.
            stamp(out, atlas, bytes, region.rect, 8 + region.rect.x, top + region.rect.y, white);
        }
    }
    return out;
}
