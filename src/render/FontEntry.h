// FontEntry: what a drawer keeps for one loaded font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/FontAtlas.h"
#include "text/GlyphInfo.h"

struct FontEntry {
    GlyphMap glyphs;                   // character -> metrics, read by text layout
    std::shared_ptr<FontAtlas> atlas;  // renders further glyphs on demand
    std::uint32_t currentPage = 0;     // GL texture new glyphs are written into
    std::vector<std::uint32_t> pages;  // every glyph-page texture made for the font
};
