// GlyphInfo: the metrics of one rendered character, and the glyph map that holds them.
//
// A font atlas fills the glyph map as it renders characters; the drawer keeps the map in its
// font entry and text layout reads it to place glyphs. All measures are in pixels of the
// font at the size it was rendered.
#pragma once

#include <map>
#include <string>

struct GlyphInfo {
    std::wstring regionName;  // texture name of the glyph picture: font name + the character
    float width = 0.0f;       // glyph width, fractional
    float bearingX = 0.0f;    // horizontal bearing from the pen to the picture's left edge
    float left = 0.0f;        // from the pen to the picture's first column, whole pixels
    float advance = 0.0f;     // horizontal pen advance
    float top = 0.0f;         // from the baseline up to the top row of the picture, whole pixels
    float lineHeight = 0.0f;  // the atlas's row height when the glyph was added
};

// Character -> metrics, ordered by character code (the first entry gives a font's line height).
using GlyphMap = std::map<wchar_t, GlyphInfo>;
