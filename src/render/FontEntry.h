// FontEntry: what a drawer keeps for one loaded font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/FontAtlas.h"
#include "text/GlyphInfo.h"

struct FontEntry {
    GlyphMap glyphs;                   // character -> metrics, read by text layout
    std::shared_ptr<FontAtlas> atlas;  // renders further glyphs on demand
    std::uint32_t currentPage = 0;     // GL texture new glyphs are written into
    std::vector<std::uint32_t> pages;  // every glyph-page texture made for the font
    std::wstring fileName;             // the font file's name, without extension
    float pixelSize = 0.0f;            // the em in pixels the atlas renders at
    // While the window shows the game area much smaller than its units, the same font
    // rendered at the size the text has on the screen, whose pictures stand in for the
    // glyphs' own (see GLDrawerBase::reducedGlyphPrefix); null otherwise.
    std::unique_ptr<FontEntry> reduced;
};
