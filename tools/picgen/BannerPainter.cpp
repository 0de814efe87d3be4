// BannerPainter: setting the words, the triangle mosaic and the fine-grid compositing.
#include "BannerPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "DistanceField.h"
#include "Rng.h"

// Paints a set of words into one atlas, each by the same route: the text is measured at a large
// size, scaled to fit its rectangle, and rasterised as yes/no flags on a grid of 6 × 6 samples per
// pixel. A signed distance field built from those flags then decides for every sample whether it
// is mosaic, white rim or shadow, and the samples are averaged into pixels. FreeType is needed
// only until the flags are filled, and the ribbon must be added to them before the distances are
// taken. Failure travels upwards as a 0 × 0 canvas.
static const int samplesPerPixel = 6;  // per side: every pixel is worked out from 6 × 6 samples

// Table order matters because paint() numbers its seeds by it, so moving a row changes the
// mosaics. The rectangles don't overlap and stay within 2048 × 512, with an empty pixel column
// between side-by-side banners.
const std::vector<BannerRegion>& BannerPainter::regions() {
    static const std::vector<BannerRegion> table = {
        {"Title", {0, 0, 850, 231}, "TUNDRELIX", 0.95, 0.85, true},
        {"GameOver", {851, 0, 734, 240}, "GAME OVER!", 0.9, 0.25, false},
        {"Copy", {0, 241, 482, 257}, "COPY!", 0.45, 0.35, false},
        {"Paste", {483, 241, 471, 258}, "PASTE!", 0.62, 0.35, false},
        {"Cut", {1586, 0, 400, 213}, "CUT!", 0.05, 0.3, false},
        {"Undo", {955, 241, 396, 213}, "UNDO!", 0.25, 0.3, false},
    };
    return table;
}

// The ink of a line of text at the face's current size, in 26.6 fixed point: the pen
// position of every character and the box around all of their outlines.
struct TextInk {
    std::vector<long> pens;
    long left = 0, right = 0, top = 0, bottom = 0;  // y up from the baseline
    bool valid = false;
};

// Tracking and all results are in 1/64 pixel at the face's current size, so they hold only until
// the size is changed.
static TextInk measure(FT_Face face, const std::string& text, long tracking) {
    TextInk ink;
    long pen = 0;
    bool first = true;
    for (char c : text) {
        // Stored before the glyph is loaded, so a character that fails still has an entry and
        // pens[i] stays matched to text[i].
        ink.pens.push_back(pen);
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        // A space has no outline: it moves the pen on but must not stretch the box.
        if (m.width > 0 && m.height > 0) {
            long left = pen + m.horiBearingX, right = left + m.width;
            long top = m.horiBearingY, bottom = m.horiBearingY - m.height;
            if (first) {
                ink.left = left, ink.right = right, ink.top = top, ink.bottom = bottom;
                first = false;
            }
            ink.left = std::min(ink.left, left);
            ink.right = std::max(ink.right, right);
            ink.top = std::max(ink.top, top);
            ink.bottom = std::min(ink.bottom, bottom);
        }
        pen += face->glyph->advance.x + tracking;
    }
    // Stays false when no character left any ink; the box then has no extent to divide by.
    ink.valid = !first;
    return ink;
}

// One triangle of the mosaic: its corners (pixels) and colour.
struct Tile {
    Point a, b, c;
    Colour colour;
};

// The three cross products tell on which side of each edge the point lies; equal signs mean
// inside, whichever way the corners wind. For (0,0), (4,0), (0,4), the point (1,1) gives 4, 8, 4
// and is inside, while (5,1) gives 4, -8, 20 and is not. Zero counts as inside, so neighbours
// leave no gap along a shared edge.
static bool insideTriangle(const Tile& t, double x, double y) {
    auto side = [](Point p, Point q, double x, double y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    double s1 = side(t.a, t.b, x, y), s2 = side(t.b, t.c, x, y), s3 = side(t.c, t.a, x, y);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// A jittered square lattice cut into triangles along a random diagonal of every cell.
class Mosaic {
public:
    // The lattice starts one cell left of and above the banner and ends beyond its far edges, so
    // jitter of up to 0.3 cell can't uncover a border. With width 850 and cell 33 there are 28
    // columns, reaching from -33 to 891 before jitter. Corners, diagonals and hue offsets all draw
    // from one seeded generator, so reordering the draws changes the picture.
    Mosaic(int width, int height, double cell, unsigned seed, double hueStart, double hueSpan) : cell(cell) {
        Rng rng(0xBA22E400ull + seed);
        columns = static_cast<int>(std::ceil(width / cell)) + 2;
        rows = static_cast<int>(std::ceil(height / cell)) + 2;
        std::vector<Point> corners;
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= columns; ++i) {
                corners.push_back({(i - 1) * cell + rng.range(-0.3, 0.3) * cell,
                                   (j - 1) * cell + rng.range(-0.3, 0.3) * cell});
            }
        }
        // Each row holds one more corner than it has cells, hence the stride of columns + 1.
        auto corner = [&](int i, int j) { return corners[static_cast<std::size_t>(j) * (columns + 1) + i]; };
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                Point p00 = corner(i, j), p10 = corner(i + 1, j), p01 = corner(i, j + 1),
                      p11 = corner(i + 1, j + 1);
                // True cuts the cell from p00 to p11, false from p10 to p01.
                bool falling = rng.unit() < 0.5;
                Tile first = falling ? Tile{p00, p10, p11, {}} : Tile{p00, p10, p01, {}};
                Tile second = falling ? Tile{p00, p11, p01, {}} : Tile{p10, p11, p01, {}};
                for (Tile* t : {&first, &second}) {
                    double cx = (t->a.x + t->b.x + t->c.x) / 3, cy = (t->a.y + t->b.y + t->c.y) / 3;
                    double hue =
                        hueStart + hueSpan * cx / width + 0.08 * cy / height + rng.range(-0.07, 0.07);
                    t->colour = hslColour(hue, 0.75, 0.75);
                    // find() relies on the two triangles of a cell lying next to each other, with
                    // cells stored row by row.
                    tiles.push_back(*t);
                }
            }
        }
    }

    // The tile under (x, y), or null outside the lattice.
    const Tile* find(double x, double y) const {
        // The added 1 makes up for the lattice starting at -cell: with cell 33, x = 40 gives
        // column 2, which spans 33 to 66 before jitter. Because corners are shifted, the point may
        // really lie in a neighbouring cell, so the 3 × 3 block around it is searched. The
        // returned pointer is valid only as long as the Mosaic.
        int ci = static_cast<int>(std::floor(x / cell)) + 1, cj = static_cast<int>(std::floor(y / cell)) + 1;
        for (int j = cj - 1; j <= cj + 1; ++j) {
            for (int i = ci - 1; i <= ci + 1; ++i) {
                if (i < 0 || j < 0 || i >= columns || j >= rows) continue;
                for (int k = 0; k < 2; ++k) {
                    const Tile& t = tiles[(static_cast<std::size_t>(j) * columns + i) * 2 + k];
                    if (insideTriangle(t, x, y)) return &t;
                }
            }
        }
        return nullptr;
    }

private:
    double cell;
    int columns = 0, rows = 0;
    std::vector<Tile> tiles;
};

// Works in two units: layout sizes are in banner pixels, while glyph positions and flags are in
// samples, s to a pixel. Every early return after a successful FreeType call must release what has
// been opened so far.
Canvas BannerPainter::paintBanner(const std::string& fontPath, const BannerRegion& region, unsigned seed) {
    const std::string text = region.text;
    const int width = region.rect.width, height = region.rect.height;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return Canvas(0, 0);
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return Canvas(0, 0);
    }

    // Sizes in pixels of the banner.
    const double outline = std::max(4.0, height * 0.034);  // white rim around the letters
    const double shadowDrop = outline * 0.7;               // shadow offset downwards
    const double shadowSoftness = 4.0;
    const double seamHalfWidth = 0.75;  // white lines between the triangles
    // Room on each side for the rim, the shadow's drop and its soft edge. A height of 231 gives
    // 7.85 + 5.50 + 4 + 1, about 18.35 pixels.
    const double padding = outline + shadowDrop + shadowSoftness + 1;
    // The logo's ribbon of triangles under the word.
    const double ribbonHeight = region.ribbon ? height * 0.09 : 0;
    const double ribbonGap = region.ribbon ? outline * 1.9 : 0;

    // Measure at a large size, then scale the text to fill the banner.
    const double trackingEm = region.ribbon ? 0.05 : 0.035;  // letter spacing
    // At 72 dpi a point equals a pixel, so this asks for 1000 pixels in 26.6 units.
    FT_Set_Char_Size(face, 0, 1000 * 64, 72, 72);
    TextInk probe = measure(face, text, static_cast<long>(trackingEm * 1000 * 64));
    if (!probe.valid) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return Canvas(0, 0);
    }
    // Banner pixels per probe pixel; the smaller ratio wins, so the word fits both ways without
    // distortion. If the ink were 5000 wide at size 1000, a room of 813 pixels would give 0.163, a
    // font of 163 pixels.
    double fit =
        std::min((width - 2 * padding) / ((probe.right - probe.left) / 64.0),
                 (height - 2 * padding - ribbonHeight - ribbonGap) / ((probe.top - probe.bottom) / 64.0));
    const int s = samplesPerPixel;
    double fineSize = 1000 * fit * s;  // pixel size of the font on the sample grid
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(fineSize * 64)), 72, 72);
    // Measured again at the final size so that the pens belong to the glyphs rendered below.
    TextInk ink = measure(face, text, static_cast<long>(trackingEm * fineSize * 64));

    int fineWidth = width * s, fineHeight = height * s;
    double inkWidth = (ink.right - ink.left) / 64.0, inkHeight = (ink.top - ink.bottom) / 64.0;
    // Centres the ink rather than the pen positions, since the first outline need not start at the
    // pen.
    double originX = (fineWidth - inkWidth) / 2 - ink.left / 64.0;
    double blockHeight = inkHeight + (ribbonHeight + ribbonGap) * s;
    // Rows count downwards here but ink.top counts upwards from the baseline, so adding it to the
    // block's top edge gives the baseline row. The shadow's drop is set aside first, which centres
    // word and shadow together.
    double baseline = (fineHeight - shadowDrop * s - blockHeight) / 2 + ink.top / 64.0;

    // The ribbon: a strip of triangles whose corners alternate between its lower and upper
    // edge, as wide as the word, each triangle in a colour of its own.
    std::vector<Tile> ribbon;
    if (region.ribbon) {
        double left = (originX + ink.left / 64.0) / s, right = (originX + ink.right / 64.0) / s;
        double top = (baseline - ink.bottom / 64.0) / s + ribbonGap, bottom = top + ribbonHeight;
        // The count is odd, so the strip starts and ends on its lower edge. A word 800 pixels wide
        // with a ribbon 20.79 high gives 35 pairs, thus 71 corners and 69 triangles.
        int corners = 2 * static_cast<int>(std::lround((right - left) / (ribbonHeight * 1.1))) + 1;
        double step = (right - left) / (corners - 1);
        for (int k = 0; k + 2 < corners; ++k) {
            auto corner = [&](int i) { return Point{left + i * step, i % 2 == 0 ? bottom : top}; };
            Tile t{corner(k), corner(k + 1), corner(k + 2), {}};
            double cx = (t.a.x + t.b.x + t.c.x) / 3;
            t.colour =
                hslColour(region.hueStart + region.hueSpan * cx / width + (k % 2 ? 0.05 : -0.05), 0.75, 0.75);
            ribbon.push_back(t);
        }
    }

    std::vector<unsigned char> inside(static_cast<std::size_t>(fineWidth) * fineHeight, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Char(face, static_cast<unsigned char>(text[i]), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int left = static_cast<int>(std::lround(originX + ink.pens[i] / 64.0)) + face->glyph->bitmap_left;
        // bitmap_top is measured upwards from the baseline, so it is subtracted.
        int top = static_cast<int>(std::lround(baseline)) - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= fineWidth || y >= fineHeight) continue;
                // The flags are plain yes or no, cut at half coverage; smooth edges come later
                // from averaging the samples.
                if (bitmap.buffer[row * bitmap.pitch + column] >= 128) {
                    inside[static_cast<std::size_t>(y) * fineWidth + x] = 1;
                }
            }
        }
    }
    // The bitmaps read above belong to the face, so it can be released only after the loop.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Ribbon samples join the letters' flags, so rim and shadow surround both as one shape.
    for (int fy = 0; fy < fineHeight && !ribbon.empty(); ++fy) {
        for (int fx = 0; fx < fineWidth; ++fx) {
            double x = (fx + 0.5) / s, y = (fy + 0.5) / s;
            for (const Tile& t : ribbon) {
                if (insideTriangle(t, x, y)) inside[static_cast<std::size_t>(fy) * fineWidth + fx] = 1;
            }
        }
    }

    std::vector<float> distance = DistanceField::signedDistance(inside, fineWidth, fineHeight);
    // Cells are a seventh of the height, held between 14 and 40 pixels: a height of 231 gives 33.
    Mosaic mosaic(width, height, std::clamp(height / 7.0, 14.0, 40.0), seed, region.hueStart, region.hueSpan);

    // The distance in pixels at a sample, or far outside beyond the grid.
    auto distanceAt = [&](int x, int y) -> double {
        // The shadow lookup reaches above the top row; a huge distance there means no shadow.
        if (x < 0 || y < 0 || x >= fineWidth || y >= fineHeight) return 1e9;
        return distance[static_cast<std::size_t>(y) * fineWidth + x] / s;
    };

    Canvas banner(width, height);
    const double shadowAlpha = 0.32;
    const int shadowShift = static_cast<int>(std::lround(shadowDrop * s));
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < s; ++sy) {
                for (int sx = 0; sx < s; ++sx) {
                    int fx = px * s + sx, fy = py * s + sy;
                    double d = distanceAt(fx, fy);
                    double x = (fx + 0.5) / s, y = (fy + 0.5) / s;
                    float r = 0, g = 0, b = 0, a = 0;
                    // The white rim also eats 1.5 pixels into the letters, so the mosaic starts
                    // only deeper than that.
                    if (d < -1.5) {
                        const Tile* tile = nullptr;
                        for (const Tile& t : ribbon) {
                            // The ribbon takes precedence over the mosaic, and on a shared edge
                            // the later triangle wins.
                            if (insideTriangle(t, x, y)) tile = &t;
                        }
                        if (!tile) tile = mosaic.find(x, y);
                        Colour c = tile ? tile->colour : Colour{1, 1, 1};
                        if (tile) {
                            double edge = std::min({distanceToSegment({x, y}, tile->a, tile->b),
                                                    distanceToSegment({x, y}, tile->b, tile->c),
                                                    distanceToSegment({x, y}, tile->c, tile->a)});
                            // Each neighbour whitens its own side of the edge, so a full seam is
                            // 1.5 pixels wide.
                            if (edge < seamHalfWidth) c = Colour{1, 1, 1};
                        }
                        r = c.red, g = c.green, b = c.blue, a = 1;
                    } else if (d < outline) {
                        r = g = b = a = 1;
                    } else {
                        // Looking up the distance shadowShift rows higher moves the shadow down by
                        // that much.
                        double shadow = distanceAt(fx, fy - shadowShift);
                        // Full strength up to the rim's width, then a smooth fade to nothing over
                        // shadowSoftness. Halfway through the fade t is 0.5, the curve gives 0.5
                        // and the alpha is 0.16.
                        double t = std::clamp((outline + shadowSoftness - shadow) / shadowSoftness, 0.0, 1.0);
                        a = static_cast<float>(shadowAlpha * t * t * (3 - 2 * t));
                        r = g = b = 0.05f * a;
                    }
                    sum[0] += r;  // every layer's colour is premultiplied
                    sum[1] += g;
                    sum[2] += b;
                    sum[3] += a;
                }
            }
            // Averaging premultiplied values keeps clear samples from tinting the result: 18 white
            // and 18 clear samples make white at alpha 0.5.
            float n = static_cast<float>(s * s);
            banner.blendPremultiplied(px, py, sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
        }
    }
    return banner;
}

Canvas BannerPainter::paint(const std::string& fontPath) {
    Canvas atlas(imageWidth, imageHeight);
    unsigned seed = 1;
    for (const BannerRegion& region : regions()) {
        Canvas banner = paintBanner(fontPath, region, seed++);
        // One banner that can't be set fails the whole atlas rather than leaving a hole in it.
        if (banner.width() == 0) return Canvas(0, 0);
        atlas.place(banner, region.rect.x, region.rect.y);
    }
    return atlas;
}
