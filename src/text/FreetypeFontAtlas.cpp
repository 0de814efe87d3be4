// FreetypeFontAtlas: renders a font's glyphs with FreeType into square RGBA pages.
//
// Pages are white everywhere with the glyph coverage in alpha. The first page holds the
// fixed character set, placed on a grid of equal cells; later characters are placed at the
// pen, on the current row, on a new row, or at the top-left of a fresh page when the current
// one is full.
#include "text/FreetypeFontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"

// Pages are refused above this side (pixels): a corrupt font or an absurd pixel size would
// otherwise ask for gigabytes. The game's fonts need 1024 at most.
static const int maximumPageSide = 4096;

// The one FreeType library of the process, opened by the first atlas and released at exit
// (which also closes every face still open).
// True from the library's opening until its release: an atlas destroyed after the release
// (a static one) finds its face closed already.
static bool freetypeLibraryOpen = false;

static FT_Library freetypeLibrary() {
    struct Library {
        FT_Library handle = nullptr;
        Library() {
            if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
            freetypeLibraryOpen = handle != nullptr;
        }
        ~Library() {
            freetypeLibraryOpen = false;
            if (handle != nullptr) FT_Done_FreeType(handle);
        }
    };
    static Library library;
    return library.handle;
}

// 26.6 fixed point to whole pixels, truncating towards zero.
static long wholePixels(FT_Pos value) {
    return static_cast<long>(value / 64);
}

// The cell a glyph takes: the larger of its advance and width, plus the spacing.
// Capped just above the largest page, so absurd metrics cannot overflow.
static int cellOf(const FT_Glyph_Metrics& metrics, int spacing) {
    const long cell = std::max(wholePixels(metrics.horiAdvance), wholePixels(metrics.width)) + spacing;
    return static_cast<int>(std::min<long>(cell, maximumPageSide + 1));
}

// Fills an RGBA buffer with transparent white.
static void clearToTransparentWhite(unsigned char* pixels, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t p = 0; p < count; ++p) {
        pixels[p * 4 + 0] = 255;
        pixels[p * 4 + 1] = 255;
        pixels[p * 4 + 2] = 255;
        pixels[p * 4 + 3] = 0;
    }
}

// Copies the rendered bitmap of the face's current glyph into `target` (targetWidth x
// targetHeight RGBA) with its top-left at (x, y), coverage into alpha, clipped to the target.
static void copyBitmap(const FT_Bitmap& bitmap, unsigned char* target, int targetWidth, int targetHeight,
                       int x, int y) {
    if (bitmap.buffer == nullptr) return;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!gray && !mono) return;
    const int rows = static_cast<int>(bitmap.rows);
    const int columns = static_cast<int>(bitmap.width);
    const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int r = 0; r < rows; ++r) {
        const int ty = y + r;
        if (ty < 0 || ty >= targetHeight) continue;
        // A negative pitch stores the rows bottom first.
        const unsigned char* row =
            bitmap.buffer +
            static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * static_cast<std::size_t>(stride);
        for (int k = 0; k < columns; ++k) {
            const int tx = x + k;
            if (tx < 0 || tx >= targetWidth) continue;
            const unsigned char coverage = gray ? row[k] : ((row[k >> 3] & (0x80 >> (k & 7))) ? 255 : 0);
            unsigned char* pixel =
                target + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(targetWidth) + tx) * 4;
            pixel[0] = 255;
            pixel[1] = 255;
            pixel[2] = 255;
            pixel[3] = coverage;
        }
    }
}

// The glyph map entry for the face's current glyph.
static GlyphInfo glyphInfoOf(const FT_GlyphSlot slot, const std::wstring& regionName, int lineHeight) {
    GlyphInfo info;
    info.regionName = regionName;
    info.width = static_cast<float>(slot->metrics.width) * (1.0f / 64.0f);
    info.bearingX = static_cast<float>(slot->metrics.horiBearingX) * (1.0f / 64.0f);
    info.left = static_cast<float>(slot->bitmap_left);
    info.advance = static_cast<float>(slot->metrics.horiAdvance) * (1.0f / 64.0f);
    info.top = static_cast<float>(slot->bitmap_top);
    info.lineHeight = static_cast<float>(lineHeight);
    return info;
}

const std::wstring& FreetypeFontAtlas::fixedCharacters() {
    static const std::wstring characters = [] {
        std::wstring set;
        for (wchar_t c = 32; c <= 126; ++c) {
            set += c;
            if (c == L'#') {
                set += static_cast<wchar_t>(0x00C2);
                set += static_cast<wchar_t>(0x00A3);
            }
        }
        return set;
    }();
    return characters;
}

int FreetypeFontAtlas::pageSideFor(int cellWidth, int cellHeight) {
    // A square of trunc(sqrt(97)) + 1 = 10 cells on each side holds the fixed set.
    const int cellsPerSide = static_cast<int>(std::sqrt(static_cast<double>(fixedCharacters().size()))) + 1;
    const long long wanted = static_cast<long long>(cellsPerSide) * std::max(cellWidth, cellHeight);
    long long side = 1;
    while (side < wanted) side *= 2;
    return side > maximumPageSide ? 0 : static_cast<int>(side);
}

FreetypeFontAtlas::FreetypeFontAtlas(const std::wstring& path, float pixelSize, GlyphMap& glyphs,
                                     const std::wstring& name, bool exactOutlines)
    : fontName(name),
      loadFlags(exactOutlines ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT),
      spacing(exactOutlines ? 4 : 1),
      border(exactOutlines ? 2 : 0) {
    FT_Library library = freetypeLibrary();
    if (library == nullptr) return;
    const std::string utf8Path = toUtf8(path);
    if (utf8Path.empty()) return;
    FT_Face opened = nullptr;
    if (FT_New_Face(library, utf8Path.c_str(), 0, &opened) != 0) return;
    face = opened;
    // The em is `pixelSize` pixels; a size that is not a number, or too large for 26.6
    // units, is refused here rather than handed on.
    const double size26Dot6 = std::trunc(static_cast<double>(pixelSize) * 64.0);
    if (!(std::fabs(size26Dot6) <= 1.0e9) ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size26Dot6), 0, 0) != 0) {
        closeFace();
        return;
    }

    const std::wstring& characters = fixedCharacters();
    const int cell = measureCells(characters);
    const int sideWanted = pageSideFor(cell + border, lineHeight + border);
    if (sideWanted == 0) {
        lineHeight = 0;
        closeFace();
        return;  // cells too large for any page
    }

    const std::size_t bytes = static_cast<std::size_t>(sideWanted) * static_cast<std::size_t>(sideWanted) * 4;
    unsigned char* page = new unsigned char[bytes];
    clearToTransparentWhite(page, sideWanted, sideWanted);

    // Place the fixed set on the grid; a character FreeType cannot render keeps its (empty)
    // cell and region but gets no glyph map entry.
    GlyphMap entered;
    placeFixedSet(characters, fileStem(path), page, sideWanted, cell, entered);
    if (entered.empty()) {
        // Nothing could be rendered (a damaged file): leave the atlas empty.
        delete[] page;
        firstPageRegions.clear();
        lineHeight = 0;
        penX = penY = 0.0f;
        closeFace();
        return;
    }
    for (auto& [character, info] : entered) glyphs.emplace(character, std::move(info));

    pageSide = sideWanted;
    widestCell = cell;
    pixels = page;
    pixelBytes = static_cast<int>(bytes);
    imageData = pixels;
    imageSize = pixelBytes;
    regionCount = static_cast<int>(firstPageRegions.size());
    regions = firstPageRegions.data();
}

int FreetypeFontAtlas::measureCells(const std::wstring& characters) {
    int cell = 0;
    for (wchar_t c : characters) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), loadFlags) != 0) continue;
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        cell = std::max(cell, cellOf(metrics, spacing));
        const long h = wholePixels(metrics.height);
        if (lineHeight < h + spacing)
            lineHeight = static_cast<int>(std::min<long>(h + spacing, maximumPageSide + 1));
    }
    return cell;
}

void FreetypeFontAtlas::placeFixedSet(const std::wstring& characters, const std::wstring& stem,
                                      unsigned char* page, int sideWanted, int cell, GlyphMap& entered) {
    firstPageRegions.reserve(characters.size());
    const float side = static_cast<float>(sideWanted);
    int x = border;
    int y = border;
    for (wchar_t c : characters) {
        AtlasRegion region;
        region.name = fontName + c;
        region.atlasName = stem;
        region.x = static_cast<float>(x) / side;
        region.y = static_cast<float>(y) / side;
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | loadFlags) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            copyBitmap(slot->bitmap, page, sideWanted, sideWanted, x, y);
            // Kept inside the page, should a glyph's metrics claim more than its cell.
            region.width =
                static_cast<float>(std::clamp<long>(wholePixels(slot->metrics.width), 0, sideWanted - x)) /
                side;
            region.height =
                static_cast<float>(std::clamp<long>(wholePixels(slot->metrics.height), 0, sideWanted - y)) /
                side;
            entered.emplace(c, glyphInfoOf(slot, region.name, lineHeight));
        }
        firstPageRegions.push_back(region);
        x += cell;
        if (x + cell >= sideWanted) {
            y += lineHeight;
            x = border;
        }
        penX = static_cast<float>(x);
        penY = static_cast<float>(y);
    }
}

void FreetypeFontAtlas::closeFace() {
    // Nothing but the atlas refers to its face.
    if (face != nullptr) FT_Done_Face(face);
    face = nullptr;
}

FreetypeFontAtlas::~FreetypeFontAtlas() {
    // The first page belongs to whoever uploaded it. The face closes with the atlas, or
    // closed already when the library was released at exit.
    if (freetypeLibraryOpen) closeFace();
}

void FreetypeFontAtlas::addGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region,
                                 unsigned char*& out, int& width, int& height, bool& newPage) {
    region = nullptr;
    out = nullptr;
    width = 0;
    height = 0;
    newPage = false;
    if (face == nullptr || pageSide == 0) return;
    // A character outside the font's character map has no glyph of its own (FreeType would
    // hand out the placeholder glyph instead).
    if (FT_Get_Char_Index(face, static_cast<FT_ULong>(character)) == 0) return;
    // One rendered load gives both the metrics and the coverage bitmap.
    if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER | loadFlags) != 0) return;

    const FT_Glyph_Metrics metrics = face->glyph->metrics;
    const int cell = cellOf(metrics, spacing);
    const long h = std::clamp<long>(wholePixels(metrics.height), 0, pageSide);
    lineHeight = std::max(lineHeight, static_cast<int>(h) + spacing);

    const int x0 = static_cast<int>(penX);
    if (x0 + cell > pageSide) {
        penX = static_cast<float>(border + cell);
        penY += static_cast<float>(lineHeight);
        if (static_cast<int>(penY) + lineHeight > pageSide) {
            penY = static_cast<float>(border);
            newPage = true;
        }
    } else {
        penX += static_cast<float>(cell);
    }
    const int glyphX = static_cast<int>(penX) - cell;
    const int glyphY = static_cast<int>(penY);

    // The glyph's own size, kept inside the page so that writing it there stays in bounds.
    const int glyphWidth = static_cast<int>(
        std::clamp<long>(wholePixels(metrics.width), 0, std::max(0, pageSide - std::max(0, glyphX))));
    const int glyphHeight = static_cast<int>(std::clamp<long>(h, 0, std::max(0, pageSide - glyphY)));
    const int bufferWidth = newPage ? pageSide : glyphWidth;
    const int bufferHeight = newPage ? pageSide : glyphHeight;
    unsigned char* buffer =
        new unsigned char[static_cast<std::size_t>(bufferWidth) * static_cast<std::size_t>(bufferHeight) * 4];
    clearToTransparentWhite(buffer, bufferWidth, bufferHeight);
    // A fresh page is the whole buffer, with the glyph at its place on the page.
    copyBitmap(face->glyph->bitmap, buffer, bufferWidth, bufferHeight, newPage ? glyphX : 0,
               newPage ? glyphY : 0);

    const float side = static_cast<float>(pageSide);
    AtlasRegion added;
    added.name = fontName + character;
    added.atlasName = fontName;
    added.x = (penX - static_cast<float>(cell)) / side;
    added.y = penY / side;
    added.width = static_cast<float>(glyphWidth) / side;
    added.height = static_cast<float>(glyphHeight) / side;
    laterRegions.push_back(added);

    glyphs.emplace(character, glyphInfoOf(face->glyph, added.name, lineHeight));

    region = &laterRegions.back();
    out = buffer;
    width = bufferWidth;
    height = bufferHeight;
}

std::shared_ptr<FontAtlas> FreetypeFontAtlas::Creator::create(const std::wstring& path, float pixelSize,
                                                              GlyphMap& glyphs, const std::wstring& fontName,
                                                              bool exactOutlines) {
    return std::make_shared<FreetypeFontAtlas>(path, pixelSize, glyphs, fontName, exactOutlines);
}

FreetypeFontAtlas::Creator* FreetypeFontAtlas::Creator::instance() {
    static Creator creator;
    return &creator;
}
