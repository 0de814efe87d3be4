// FreetypeFontAtlas: the font atlas rendered with FreeType.
//
// One FreeType library handle serves the whole process: it is opened by the first atlas and
// released at process exit, which also closes the face of every atlas still alive (an atlas
// closes its own when it goes). A file FreeType cannot open, or a
// size it rejects, gives an empty atlas (no pages, no regions, side 0, glyph map untouched).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "text/FontAtlas.h"

struct FT_FaceRec_;

class FreetypeFontAtlas : public FontAtlas {
public:
    // Opens the font file at `path`, sets its em to `pixelSize` pixels and renders the fixed
    // character set into the first page, entering each character into `glyphs`. With
    // `exactOutlines` the outlines are rendered without hinting, so a glyph's picture is the
    // same outline as at any other size, scaled; its cells and rows are then three pixels
    // wider and taller and a page's first row and column start two pixels in: room for the
    // fringe an unhinted outline's picture may have beyond its measures, and for a picture
    // sampled a pixel beyond its edges (linear filtering) to find no neighbour there.
    FreetypeFontAtlas(const std::wstring& path, float pixelSize, GlyphMap& glyphs,
                      const std::wstring& fontName, bool exactOutlines = false);
    ~FreetypeFontAtlas() override;
    FreetypeFontAtlas(const FreetypeFontAtlas&) = delete;
    FreetypeFontAtlas& operator=(const FreetypeFontAtlas&) = delete;

    void addGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region, unsigned char*& pixels,
                  int& width, int& height, bool& newPage) override;
    int side() const override { return pageSide; }

    // The characters of the first page, in page order: the printable ASCII characters with
    // U+00C2 and U+00A3 after "#".
    static const std::wstring& fixedCharacters();
    // The side of a page for cells of the given width and height: 10 cells of the larger
    // measure, rounded up to a power of two (the first page holds the 97 fixed characters).
    static int pageSideFor(int cellWidth, int cellHeight);

    // Measures of the font as rendered, for inspection.
    int cellWidth() const { return widestCell; }
    int rowHeight() const { return lineHeight; }
    float penPositionX() const { return penX; }
    float penPositionY() const { return penY; }
    // Every region made so far, first page and later glyphs, in the order they were added.
    int glyphRegionCount() const { return static_cast<int>(firstPageRegions.size() + laterRegions.size()); }

    // The creator the drawers hold; `instance` is the one process-wide object.
    class Creator : public FontAtlas::Creator {
    public:
        std::shared_ptr<FontAtlas> create(const std::wstring& path, float pixelSize, GlyphMap& glyphs,
                                          const std::wstring& fontName, bool exactOutlines) override;
        static Creator* instance();
    };

private:
    // The widest cell of `characters` in pixels; sets lineHeight to their tallest row.
    int measureCells(const std::wstring& characters);
    // Renders `characters` into the first page (`sideWanted` pixels square) on a grid of `cell`
    // wide cells, adding a region for each and, to `entered`, a glyph for each rendered one.
    void placeFixedSet(const std::wstring& characters, const std::wstring& stem, unsigned char* page,
                       int sideWanted, int cell, GlyphMap& entered);
    void closeFace();

    std::wstring fontName;
    FT_FaceRec_* face = nullptr;
    int loadFlags = 0;                // FreeType load flags of every glyph (hinting or not)
    int spacing = 1;                  // pixels between cells and between rows
    int border = 0;                   // empty pixels above and left of a page's first glyphs
    int pageSide = 0;                 // page side in pixels
    int lineHeight = 0;               // row height in pixels
    int widestCell = 0;               // widest cell of the fixed set, pixels
    float penX = 0.0f;                // next free x on the current page
    float penY = 0.0f;                // top of the current row
    unsigned char* pixels = nullptr;  // the first page; ownership passes to whoever uploads it
    int pixelBytes = 0;
    // Regions of the fixed set (contiguous, as the `TextureAtlas` part hands them out) and of
    // the glyphs added later (a deque, so that the pointers handed out stay valid).
    std::vector<AtlasRegion> firstPageRegions;
    std::deque<AtlasRegion> laterRegions;
};
