// FontPages: the font work both drawers share.
//
// Opening a font through the font-atlas creator, and rendering a missing glyph into the
// font's current page (or a new page) with the texture record it gets. The drawers enter
// the records into their own texture tables.
#pragma once

#include <string>

#include "render/FontEntry.h"
#include "render/TextureRecord.h"

class FontPages {
public:
    // Finds the font file (name without extension) and has the creator render its first
    // page into entry (with exact outlines for a reduced font, see FontAtlas::Creator).
    // False when no file is found or the font gave no glyphs.
    static bool open(FontEntry& entry, FontAtlas::Creator* creator, const std::wstring& fileName,
                     float pixelSize, const std::wstring& fontName, bool exactOutlines = false);
    // Hands the first page's pixel buffer over to the caller (the atlas keeps no pointer to it).
    static unsigned char* takeFirstPage(FontAtlas& atlas);
    // Renders a character into the font's pages and fills the glyph's record; false when the
    // font has no such character. The page texture is left bound.
    static bool addGlyph(FontEntry& entry, wchar_t character, GlyphMap& glyphs, std::wstring& regionName,
                         TextureRecord& record);
};
