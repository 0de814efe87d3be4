// The FreeType glyph atlas with the font the build ships: the first page, the page side
// rule, glyphs added on demand, pages that fill up, and font files that are missing or
// damaged.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "text/BrokenFontFiles.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

// The font the build places beside the programs (and the test programs).
static std::wstring shippedFont() {
    return joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf");
}

// The fixed character set, spelled out: printable ASCII with U+00C2 and U+00A3 after "#".
static const std::wstring expectedFixedSet =
    L" !\"#\u00C2\u00A3$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    L"abcdefghijklmnopqrstuvwxyz{|}~";

// Takes over the first page the way the drawer would, so that tests do not leak it.
static void releaseFirstPage(FreetypeFontAtlas& atlas) {
    // The pointer is not cleared, so the page must not be read afterwards. An atlas without a page
    // is fine here, since deleting null does nothing.
    delete[] atlas.imageData;
}

// Opens the shipped font with FreeType directly, for measuring independently of the atlas.
class DirectFace {
public:
    // If either call fails, face stays null, and the tests check it before they measure anything.
    DirectFace() {
        if (FT_Init_FreeType(&library) != 0) return;
        if (FT_New_Face(library, toUtf8(shippedFont()).c_str(), 0, &face) != 0) face = nullptr;
    }
    ~DirectFace() {
        // Closing the library also discards the faces opened from it, so the face needs no release
        // of its own.
        if (library != nullptr) FT_Done_FreeType(library);
    }
    // The largest cell (max of advance and width, plus one) and the row height the fixed set
    // needs at this size: one more than the tallest glyph.
    void measure(float pixelSize, int& cell, int& row) {
        // The results go out through references because the ASSERT below needs a function that
        // returns void.
        cell = 0;
        row = 0;
        // FreeType counts in 64ths of a pixel here: 12.25 pixels become 784. A zero width means
        // "same as the height", and zero resolutions mean 72 dpi, at which one point is one pixel.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize * 64), 0, 0);
        for (wchar_t c : expectedFixedSet) {
            ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_DEFAULT), 0);
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            // Metrics are in 64ths too, and the division drops the fraction: an advance of 1594 is
            // 24.9 pixels, gives 24, and with the extra pixel makes a cell of 25.
            cell = std::max<int>(cell, std::max(m.horiAdvance / 64, m.width / 64) + 1);
            row = std::max<int>(row, m.height / 64 + 1);
        }
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEST(FreetypeFontAtlas, ShippedFontHasEveryCharacterTheGameWrites) {
    DirectFace direct;
    ASSERT_NE(direct.face, nullptr) << "the build did not place the font";
    const std::wstring written =
        L"Click to Start/[Escape] to Quit Click to Restart/[Escape] to Title New High Score! Score: Hi: "
        L"Last: "
        L"Scores: Ctrl-C/Ctrl-V Ctrl-Z Ctrl-A/Delete 0123456789 abcdefghijklmnopqrstuvwxyz "
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (wchar_t c : written) {
        SCOPED_TRACE(static_cast<int>(c));
        // Index 0 is FreeType's answer for a character that the font does not map.
        EXPECT_NE(FT_Get_Char_Index(direct.face, c), 0u);
    }
}

TEST(FreetypeFontAtlas, FirstPageHoldsTheFixedSetInOrderAsWhiteGlyphsOnTransparentWhite) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(shippedFont(), 64, glyphs, L"Font0");
    const int side = atlas.side();
    ASSERT_GT(side, 0);
    // 95 printable ASCII characters and the two added after "#". These checks are fatal because
    // the loops below index the regions and the pixels by these counts.
    ASSERT_EQ(atlas.regionCount, 97);
    ASSERT_NE(atlas.regions, nullptr);
    ASSERT_NE(atlas.imageData, nullptr);
    // Four bytes a pixel, with the coverage in the last one.
    EXPECT_EQ(atlas.imageSize, side * side * 4);
    EXPECT_EQ(FreetypeFontAtlas::fixedCharacters(), expectedFixedSet);

    ASSERT_EQ(glyphs.size(), 97u);
    for (int k = 0; k < 97; ++k) {
        const AtlasRegion& region = atlas.regions[k];
        const wchar_t c = expectedFixedSet[k];
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(region.name, std::wstring(L"Font0") + c);
        EXPECT_EQ(region.atlasName, L"LeagueGothic");
        ASSERT_EQ(glyphs.count(c), 1u);
        const GlyphInfo& info = glyphs.at(c);
        EXPECT_EQ(info.regionName, region.name);
        EXPECT_FLOAT_EQ(info.lineHeight, static_cast<float>(atlas.rowHeight()));
        // Regions sit on whole pixels, inside the page, on their own cells.
        const float x = region.x * side;
        // Regions are stored as fractions of the page side. The side is a power of two, so the
        // division loses nothing: 50 / 512 * 512 is exactly 50, and the whole-pixel checks need no
        // tolerance.
        const float y = region.y * side;
        EXPECT_FLOAT_EQ(x, std::floor(x));
        EXPECT_FLOAT_EQ(y, std::floor(y));
        EXPECT_LE(x + region.width * side, static_cast<float>(side));
        EXPECT_LE(y + region.height * side, static_cast<float>(side));
        EXPECT_LE(region.width * side, static_cast<float>(atlas.cellWidth()));
        // Strictly less, because a row is one pixel higher than the tallest glyph of the set.
        EXPECT_LT(region.height * side, static_cast<float>(atlas.rowHeight()));
        if (k > 0) {
            // Neighbours in the set are either one cell apart in the same row, or the later one
            // opens the next row at the left edge, one row height lower.
            const AtlasRegion& previous = atlas.regions[k - 1];
            const bool sameRow = region.y == previous.y;
            if (sameRow) {
                EXPECT_FLOAT_EQ(x - previous.x * side, static_cast<float>(atlas.cellWidth()));
            } else {
                EXPECT_FLOAT_EQ(x, 0.0f);
                EXPECT_FLOAT_EQ(y - previous.y * side, static_cast<float>(atlas.rowHeight()));
            }
        }
    }
    EXPECT_FLOAT_EQ(atlas.regions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(atlas.regions[0].y, 0.0f);

    // Metrics come from the font: a capital stands well above the baseline and advances.
    EXPECT_GT(glyphs.at(L'A').advance, 10.0f);
    EXPECT_GT(glyphs.at(L'A').top, 30.0f);
    EXPECT_LE(glyphs.at(L'A').top, 64.0f);
    EXPECT_FLOAT_EQ(glyphs.at(L' ').width, 0.0f);

    // Every pixel is white; coverage shows inside the glyph boxes of visible characters only.
    const unsigned char* page = atlas.imageData;
    // Marks whole cells and not just the glyph boxes, so that a bitmap slightly larger than its
    // metrics does not count as stray coverage.
    std::vector<bool> inBox(static_cast<std::size_t>(side) * side, false);
    for (int k = 0; k < 97; ++k) {
        const AtlasRegion& region = atlas.regions[k];
        const int x0 = static_cast<int>(region.x * side), y0 = static_cast<int>(region.y * side);
        // FreeType's bitmap may reach a pixel or two past the truncated metrics.
        for (int y = y0; y < std::min(side, y0 + atlas.rowHeight()); ++y)
            for (int x = x0; x < std::min(side, x0 + atlas.cellWidth()); ++x) inBox[y * side + x] = true;
        // Counts pixels that are more than half covered, inside the region proper. The space is
        // left out of the check below because it has no ink.
        int covered = 0;
        for (int y = y0; y < y0 + static_cast<int>(region.height * side); ++y)
            for (int x = x0; x < x0 + static_cast<int>(region.width * side); ++x)
                covered += page[(y * side + x) * 4 + 3] > 128 ? 1 : 0;
        if (expectedFixedSet[k] != L' ') {
            EXPECT_GT(covered, 0) << "no coverage for character " << k;
        }
    }
    // The transparent pixels must be white as well: sampling that mixes neighbouring texels would
    // otherwise darken the edges of the glyphs.
    for (int p = 0; p < side * side; ++p) {
        ASSERT_EQ(page[p * 4 + 0], 255);
        ASSERT_EQ(page[p * 4 + 1], 255);
        ASSERT_EQ(page[p * 4 + 2], 255);
        if (!inBox[p]) {
            ASSERT_EQ(page[p * 4 + 3], 0) << "stray coverage at pixel " << p;
        }
    }
    releaseFirstPage(atlas);
}

TEST(FreetypeFontAtlas, WithExactOutlinesEveryPictureHasEmptyTexelsAllRound) {
    // A picture sampled a texel beyond its edges (text drawn from a reduced font) must find
    // nothing of a neighbour there, nor of itself at a page edge: the first row and column
    // start two texels in, and every cell's last two columns and every row's last two rows
    // are empty, at the sizes small windows ask for.
    for (float size : {6.0f, 8.0f, 15.0f, 24.0f}) {
        SCOPED_TRACE(size);
        GlyphMap glyphs;
        // The last argument asks for the exact outlines that this test is about; the other tests
        // in which an atlas is constructed directly leave it at its default.
        FreetypeFontAtlas atlas(shippedFont(), size, glyphs, L"Exact", true);
        const int side = atlas.side();
        ASSERT_GT(side, 0);
        const int cell = atlas.cellWidth(), row = atlas.rowHeight();
        std::vector<bool> mustBeEmpty(static_cast<std::size_t>(side) * side, false);
        for (int k = 0; k < atlas.regionCount; ++k) {
            // Rounds instead of cutting off, so a product a hair below a whole number still gives
            // the right texel.
            const int x = static_cast<int>(std::lround(atlas.regions[k].x * side));
            const int y = static_cast<int>(std::lround(atlas.regions[k].y * side));
            ASSERT_GE(x, 2);
            ASSERT_GE(y, 2);
            // Covers the two texels before the picture up to the end of its cell. With the picture
            // at 2 and a cell of 20, columns 0 to 21 are visited, and 0, 1, 20 and 21 must be
            // empty; a neighbour one cell further on would start at 22.
            for (int ty = y - 2; ty < y + row; ++ty)
                for (int tx = x - 2; tx < x + cell; ++tx) {
                    const bool margin = ty < y || tx < x || ty >= y + row - 2 || tx >= x + cell - 2;
                    // The last cells may reach past the page, so positions outside it are passed
                    // over before the vector is indexed.
                    if (margin && tx >= 0 && ty >= 0 && tx < side && ty < side)
                        mustBeEmpty[ty * side + tx] = true;
                }
        }
        // The margins of neighbouring cells overlap, so they are gathered first and each texel is
        // then tested once.
        for (int p = 0; p < side * side; ++p) {
            if (!mustBeEmpty[p]) continue;
            ASSERT_EQ(atlas.imageData[p * 4 + 3], 0) << "coverage at " << p % side << ", " << p / side;
        }
        releaseFirstPage(atlas);
    }
}

// The larger of cell and row decides. 25 needs 250 and gets 256, 26 needs 260 and already goes to
// 512, 51 needs 510 and still fits 512, and 1 needs 10 and gets 16.
TEST(FreetypeFontAtlas, PageSideIsTenCellsRoundedUpToAPowerOfTwo) {
    const struct {
        int cell, row, side;
    } rule[] = {{25, 25, 256}, {25, 3, 256},  {3, 25, 256},   {26, 1, 512},
                {1, 26, 512},  {51, 51, 512}, {52, 10, 1024}, {1, 1, 16}};
    for (const auto& r : rule) {
        SCOPED_TRACE(testing::Message() << r.cell << " x " << r.row);
        EXPECT_EQ(FreetypeFontAtlas::pageSideFor(r.cell, r.row), r.side);
    }
}

TEST(FreetypeFontAtlas, MeasuredCellsOfAtMost25PixelsGiveA256PageAnd26GiveA512Page) {
    DirectFace direct;
    ASSERT_NE(direct.face, nullptr);
    bool saw25 = false, saw26 = false;
    // A quarter is exact in a float, so the steps do not drift and 40 itself is tried. Sizes whose
    // cells are not on either side of the 256-pixel limit are skipped.
    for (float size = 12.0f; size <= 40.0f; size += 0.25f) {
        int cell = 0, row = 0;
        direct.measure(size, cell, row);
        const int measured = std::max(cell, row);
        if (measured != 25 && measured != 26) continue;
        SCOPED_TRACE(testing::Message() << "size " << size << ", cells of " << measured << " pixels");
        GlyphMap glyphs;
        FreetypeFontAtlas atlas(shippedFont(), size, glyphs, L"Measured");
        // The atlas must arrive at the same cell as the independent measurement; otherwise the
        // page side could be right by accident.
        EXPECT_EQ(atlas.cellWidth(), cell);
        EXPECT_EQ(atlas.rowHeight(), row);
        EXPECT_EQ(atlas.side(), measured == 25 ? 256 : 512);
        saw25 = saw25 || measured == 25;
        saw26 = saw26 || measured == 26;
        releaseFirstPage(atlas);
    }
    // Without these two checks the test would pass even if no size in the range gave cells of 25
    // or 26 pixels.
    EXPECT_TRUE(saw25);
    EXPECT_TRUE(saw26);
}

// Renders missing glyphs into the atlas the way the drawers' callback does.
class AtlasCallback : public TextLayout::MissingGlyphCallback {
public:
    explicit AtlasCallback(FontAtlas& atlas) : atlas(atlas) {}
    // Answers with the end of the map when the atlas has no such glyph, and otherwise with the
    // entry that addGlyph has just put there.
    GlyphMap::iterator glyphMissing(wchar_t c, GlyphMap& glyphs, const std::wstring&) override {
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        bool newPage = false;
        atlas.addGlyph(c, glyphs, region, pixels, width, height, newPage);
        // Counted before the result is looked at, so refused characters count as well.
        ++calls;
        if (region == nullptr) return glyphs.end();
        // The pixels belong to the caller of addGlyph. There is no texture to copy them to here,
        // so they are freed at once.
        delete[] pixels;
        return glyphs.find(c);
    }
    // Held by reference, so the atlas must outlive the callback.
    FontAtlas& atlas;
    int calls = 0;
};

TEST(FreetypeFontAtlas, AnAccentedLetterIsAddedOnceAtThePenOfTheFirstPage) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(shippedFont(), 64, glyphs, L"Font0");
    ASSERT_GT(atlas.side(), 0);
    const float side = static_cast<float>(atlas.side());
    // Read before the glyph is added, because addGlyph moves the pen on.
    const float penX = atlas.penPositionX(), penY = atlas.penPositionY();
    ASSERT_EQ(glyphs.count(L'\u00E9'), 0u);

    AtlasRegion* region = nullptr;
    unsigned char* pixels = nullptr;
    // The outputs start with values that a correct call must replace, so the checks cannot pass on
    // untouched variables.
    int width = -1, height = -1;
    bool newPage = true;
    atlas.addGlyph(L'\u00E9', glyphs, region, pixels, width, height, newPage);
    ASSERT_NE(region, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_FALSE(newPage);
    EXPECT_EQ(region->name, L"Font0\u00E9");
    EXPECT_FLOAT_EQ(region->x * side, penX);
    EXPECT_FLOAT_EQ(region->y * side, penY);
    // On a page that already exists, the buffer holds just the glyph, so its size equals that of
    // the region.
    EXPECT_FLOAT_EQ(region->width * side, static_cast<float>(width));
    EXPECT_FLOAT_EQ(region->height * side, static_cast<float>(height));
    EXPECT_GT(width, 10);
    EXPECT_GT(height, 30);  // the accent makes it taller than the capital
    EXPECT_GT(atlas.penPositionX(), penX);
    int covered = 0;
    for (int p = 0; p < width * height; ++p) {
        EXPECT_EQ(pixels[p * 4], 255);
        covered += pixels[p * 4 + 3] > 128 ? 1 : 0;
    }
    // More than a tenth of the box must be well covered, which rules out a blank or nearly blank
    // picture.
    EXPECT_GT(covered, width * height / 10);
    delete[] pixels;
    ASSERT_EQ(glyphs.count(L'\u00E9'), 1u);
    EXPECT_EQ(glyphs.at(L'\u00E9').regionName, L"Font0\u00E9");
    EXPECT_GT(glyphs.at(L'\u00E9').top, glyphs.at(L'E').top);
    // The 97 of the fixed set and the one just added.
    EXPECT_EQ(atlas.glyphRegionCount(), 98);

    // Laying it out again finds it in the glyph map and adds nothing.
    AtlasCallback callback(atlas);
    TextLayout layout;
    // The "t" is in the fixed set and the accented letter was added above, so all three are in the
    // map before the layout starts.
    layout.layout(L"\u00E9t\u00E9", glyphs, 1000, 1, TextAlignment::Left, L"Font0", &callback);
    EXPECT_EQ(layout.size(), 3u);
    EXPECT_EQ(callback.calls, 0);
    EXPECT_EQ(atlas.glyphRegionCount(), 98);
    // A letter laid out for the first time is asked for once, however often it appears.
    layout.layout(L"\u00E8\u00E8\u00E8", glyphs, 1000, 1, TextAlignment::Left, L"Font0", &callback);
    EXPECT_EQ(layout.size(), 3u);
    // The first occurrence puts the letter in the glyph map and the other two find it there, so
    // one call takes the count from 98 to 99.
    EXPECT_EQ(callback.calls, 1);
    EXPECT_EQ(atlas.glyphRegionCount(), 99);
    releaseFirstPage(atlas);
}

TEST(FreetypeFontAtlas, ACharacterTheFontLacksGivesNoRegionAndChangesNothing) {
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(shippedFont(), 32, glyphs, L"Font1");
    ASSERT_GT(atlas.side(), 0);
    const float penX = atlas.penPositionX(), penY = atlas.penPositionY();
    for (wchar_t c :
         {static_cast<wchar_t>(0x4E2D), static_cast<wchar_t>(0x0627), static_cast<wchar_t>(0xFFFF)}) {
        SCOPED_TRACE(static_cast<int>(c));
        // Any non-null address will do: the pointers are never followed, and they show that
        // addGlyph itself sets both to null.
        AtlasRegion* region = reinterpret_cast<AtlasRegion*>(&glyphs);
        unsigned char* pixels = reinterpret_cast<unsigned char*>(&glyphs);
        int width = -1, height = -1;
        bool newPage = true;
        atlas.addGlyph(c, glyphs, region, pixels, width, height, newPage);
        EXPECT_EQ(region, nullptr);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_FALSE(newPage);
    }
    EXPECT_EQ(glyphs.size(), 97u);
    EXPECT_EQ(atlas.glyphRegionCount(), 97);
    // The pen must stay where it was, or each refused character would waste room on the page.
    EXPECT_FLOAT_EQ(atlas.penPositionX(), penX);
    EXPECT_FLOAT_EQ(atlas.penPositionY(), penY);
    releaseFirstPage(atlas);
}

// Every character the font has beyond the fixed set, in code order.
static std::vector<wchar_t> extraCharacters() {
    // Walks the font's character map until FreeType reports index 0, its sign for the end. If the
    // font cannot be opened the list is empty.
    DirectFace direct;
    std::vector<wchar_t> extra;
    if (direct.face == nullptr) return extra;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(direct.face, &index); index != 0;
         c = FT_Get_Next_Char(direct.face, c, &index))
        if (expectedFixedSet.find(static_cast<wchar_t>(c)) == std::wstring::npos)
            extra.push_back(static_cast<wchar_t>(c));
    return extra;
}

// Where a glyph lies, in whole pixels from the top left corner of its page; pages count from 0,
// the first one.
struct Box {
    int page, x, y, w, h;
};

TEST(FreetypeFontAtlas, GlyphsWrapToNewRowsAndAFullPageStartsAFreshSideBySidePage) {
    // At 25-pixel cells the 256-pixel first page has little room left, so the page fills up.
    DirectFace direct;
    ASSERT_NE(direct.face, nullptr);
    float size = 0;
    // Stops at the first size whose larger cell measure is 25, the largest that still gets a
    // 256-pixel page.
    for (float s = 12.0f; s <= 40.0f && size == 0; s += 0.25f) {
        int cell = 0, row = 0;
        direct.measure(s, cell, row);
        if (std::max(cell, row) == 25) size = s;
    }
    ASSERT_GT(size, 0);
    GlyphMap glyphs;
    FreetypeFontAtlas atlas(shippedFont(), size, glyphs, L"Small");
    ASSERT_EQ(atlas.side(), 256);
    const int side = atlas.side();
    std::vector<Box> boxes;
    // The fixed set goes in as page 0, so that glyphs added later are also tested for overlap with
    // it.
    for (int k = 0; k < 97; ++k) {
        const AtlasRegion& r = atlas.regions[k];
        boxes.push_back({0, static_cast<int>(r.x * side), static_cast<int>(r.y * side),
                         static_cast<int>(r.width * side), static_cast<int>(r.height * side)});
    }

    int page = 0, newRows = 0, pagesStarted = 0;
    bool checkedFirstGlyphAfterNewPage = false;
    for (wchar_t c : extraCharacters()) {
        SCOPED_TRACE(static_cast<int>(c));
        // The position before the call is what tells a glyph set at the pen from one that wrapped
        // to a new row.
        const float penX = atlas.penPositionX(), penY = atlas.penPositionY();
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        bool newPage = false;
        atlas.addGlyph(c, glyphs, region, pixels, width, height, newPage);
        if (region == nullptr) continue;
        // The page counter goes up further down, so a glyph that opens a page is already given the
        // next number here.
        const Box box{page + (newPage ? 1 : 0), static_cast<int>(std::lround(region->x * side)),
                      static_cast<int>(std::lround(region->y * side)),
                      static_cast<int>(std::lround(region->width * side)),
                      static_cast<int>(std::lround(region->height * side))};
        EXPECT_LE(box.x + box.w, side);
        EXPECT_LE(box.y + box.h, side);
        if (newPage) {
            // The glyph is the first of a fresh page, handed over as the whole page.
            ++page;
            ++pagesStarted;
            EXPECT_EQ(width, side);
            EXPECT_EQ(height, side);
            EXPECT_EQ(box.x, 0);
            EXPECT_EQ(box.y, 0);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const unsigned char alpha = pixels[(y * side + x) * 4 + 3];
                    // Two pixels of slack allow for a bitmap larger than its truncated metrics.
                    // Beyond that the new page must be empty, with nothing carried over from the
                    // old one.
                    if (x >= atlas.cellWidth() + 2 || y >= atlas.rowHeight() + 2) {
                        ASSERT_EQ(alpha, 0);
                    }
                }
        } else {
            EXPECT_EQ(width, box.w);
            EXPECT_EQ(height, box.h);
            if (box.x == 0) {
                // The row could not take the glyph: it starts the next row.
                ++newRows;
                EXPECT_GT(box.y, static_cast<int>(penY));
                // A wrap moves down by exactly one row height, whatever the height of the glyphs
                // in the row.
                EXPECT_FLOAT_EQ(static_cast<float>(box.y), penY + atlas.rowHeight());
            } else {
                EXPECT_EQ(box.x, static_cast<int>(penX));
                EXPECT_EQ(box.y, static_cast<int>(penY));
            }
            if (pagesStarted > 0 && !checkedFirstGlyphAfterNewPage) {
                // The pen runs on along the new page's first row.
                EXPECT_EQ(box.page, 1);
                EXPECT_EQ(box.y, 0);
                EXPECT_GT(box.x, 0);
                checkedFirstGlyphAfterNewPage = true;
            }
        }
        for (const Box& other : boxes) {
            // Glyphs on different pages share no pixels, and an empty box such as a space covers
            // none.
            if (other.page != box.page || other.w == 0 || other.h == 0 || box.w == 0 || box.h == 0) continue;
            // The comparisons are strict, so boxes that only touch are allowed: one from 0 with
            // width 25 and another starting at 25 do not overlap.
            const bool overlap = box.x < other.x + other.w && other.x < box.x + box.w &&
                                 box.y < other.y + other.h && other.y < box.y + box.h;
            ASSERT_FALSE(overlap) << "glyph overlaps another on page " << box.page;
        }
        boxes.push_back(box);
        ASSERT_EQ(glyphs.count(c), 1u);
        delete[] pixels;
        // Two starts cover both the change from the prebuilt first page and the change from a page
        // made on demand. The break comes last, after the pixels are freed.
        if (pagesStarted == 2) break;
    }
    // Show that the font had enough extra characters to reach both branches; with too few, the
    // loop would end without testing them.
    EXPECT_GT(newRows, 0);
    EXPECT_EQ(pagesStarted, 2);
    EXPECT_TRUE(checkedFirstGlyphAfterNewPage);
    releaseFirstPage(atlas);
}

// A temporary file that is removed again.
class TemporaryFile {
public:
    // The path is set only once the file exists, so an empty path means that there is nothing to
    // remove. Empty content still leaves a file, of zero length.
    explicit TemporaryFile(const std::string& bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tundrelix-font-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (!bytes.empty()) {
                const ssize_t written = write(fd, bytes.data(), bytes.size());
                (void)written;
            }
            // Closed before the path is handed out, since the atlas opens the file again by name.
            close(fd);
            path = name.data();
        }
    }
    ~TemporaryFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
    std::string path;
};

static std::string shippedFontBytes() {
    std::ifstream in(toUtf8(shippedFont()), std::ios::binary);
    // Stream buffer iterators take the bytes as they are, without skipping white space as
    // formatted reading would.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An atlas in this state owns no page, so tests that expect it have nothing to release.
static void expectEmptyAtlas(const FreetypeFontAtlas& atlas) {
    EXPECT_EQ(atlas.side(), 0);
    EXPECT_EQ(atlas.regionCount, 0);
    EXPECT_EQ(atlas.regions, nullptr);
    EXPECT_EQ(atlas.imageData, nullptr);
    EXPECT_EQ(atlas.imageSize, 0);
}

TEST(FreetypeFontAtlas, AMissingTruncatedOrCorruptFontFileGivesAnEmptyAtlasAndLeavesTheGlyphMapAlone) {
    const std::string font = shippedFontBytes();
    // Makes sure a real font was read; otherwise the damaged copies would be made from nothing.
    ASSERT_GT(font.size(), 10000u);
    std::string corrupt = font;
    // The first 12 bytes, the length of an OpenType header, stay whole. After them bytes 12, 19,
    // 26 and so on change, since XOR with a non-zero value always alters a byte.
    for (std::size_t k = 12; k < corrupt.size(); k += 7) corrupt[k] = static_cast<char>(corrupt[k] ^ 0x5A);
    TemporaryFile scrambled(corrupt);
    struct File {
        std::string what;
        std::wstring path;
    };
    std::vector<File> files = {
        {"missing file", L"/nonexistent-folder/LeagueGothic.otf"},
        {"empty path", L""},
        {"a folder", fromUtf8(std::filesystem::temp_directory_path().string())},
    };
    // The list below stores just paths, so this vector keeps the files on disk while it is used.
    // Pointers are held because a copied TemporaryFile would delete the file when either copy is
    // destroyed.
    std::vector<std::unique_ptr<TemporaryFile>> damaged;
    for (const BrokenFontFile& broken : brokenFontFiles(font)) {
        damaged.push_back(std::make_unique<TemporaryFile>(broken.bytes));
        files.push_back({broken.what, fromUtf8(damaged.back()->path)});
    }
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        GlyphMap glyphs;
        // An entry from before, to show that a failed load neither clears nor changes the caller's
        // map.
        glyphs[L'x'].regionName = L"kept";
        FreetypeFontAtlas atlas(f.path, 32, glyphs, L"Broken");
        expectEmptyAtlas(atlas);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs.at(L'x').regionName, L"kept");
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        bool newPage = false;
        // A character that the intact font has, so the refusal comes from the atlas being empty
        // and not from a missing glyph.
        atlas.addGlyph(L'A', glyphs, region, pixels, width, height, newPage);
        EXPECT_EQ(region, nullptr);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(glyphs.size(), 1u);
    }
    // A scrambled body may still open; whatever loads must be consistent and never crash.
    for (const TemporaryFile* damaged : {&scrambled}) {
        SCOPED_TRACE(damaged->path);
        GlyphMap glyphs;
        FreetypeFontAtlas atlas(fromUtf8(damaged->path), 32, glyphs, L"Damaged");
        // Both outcomes are accepted, but nothing in between: an untouched map with an empty
        // atlas, or a complete first page with its 97 regions.
        if (glyphs.empty()) {
            expectEmptyAtlas(atlas);
        } else {
            EXPECT_GT(atlas.side(), 0);
            EXPECT_EQ(atlas.regionCount, 97);
            EXPECT_EQ(atlas.imageSize, atlas.side() * atlas.side() * 4);
        }
        for (wchar_t c : {L'\u00E9', L'\u0416', L'\u20AC'}) {
            AtlasRegion* region = nullptr;
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            bool newPage = false;
            atlas.addGlyph(c, glyphs, region, pixels, width, height, newPage);
            // Whether these glyphs load is left open. A refused one leaves the pointer null, which
            // may be deleted.
            delete[] pixels;
        }
        releaseFirstPage(atlas);
    }
}

TEST(FreetypeFontAtlas, PixelSizesThatCannotGiveAPageLeaveTheAtlasEmpty) {
    // NaN and infinity have no integer value, and 1.0e12 times 64 does not fit in 32 bits. At
    // 100000 the page itself is the limit: cells of 50000 pixels, for example, would need a side
    // of 524288, and four bytes for each pixel of that are far more than an int can count.
    for (float size : {std::nanf(""), INFINITY, 1.0e12f, 100000.0f}) {
        SCOPED_TRACE(size);
        GlyphMap glyphs;
        FreetypeFontAtlas atlas(shippedFont(), size, glyphs, L"Huge");
        expectEmptyAtlas(atlas);
        EXPECT_TRUE(glyphs.empty());
    }
}

TEST(FreetypeFontAtlas, TheProcessWideCreatorMakesFreetypeAtlases) {
    FreetypeFontAtlas::Creator* creator = FreetypeFontAtlas::Creator::instance();
    ASSERT_NE(creator, nullptr);
    // Asking again must return the same object, not a new one.
    EXPECT_EQ(creator, FreetypeFontAtlas::Creator::instance());
    // Goes through the base class, so the creation below shows that the virtual call yields a
    // working atlas.
    FontAtlas::Creator* asBase = creator;
    GlyphMap glyphs;
    std::shared_ptr<FontAtlas> atlas = asBase->create(shippedFont(), 32, glyphs, L"Font1", false);
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->side(), 0);
    EXPECT_EQ(glyphs.size(), 97u);
    EXPECT_EQ(glyphs.at(L'A').regionName, L"Font1A");
    // The shared pointer releases the atlas but not its first page, which the caller takes over.
    delete[] atlas->imageData;
}
