// PlacedGlyph: one glyph of laid-out text, as the drawers draw it.
#pragma once

#include <string>

struct PlacedGlyph {
    std::wstring regionName;  // texture name of the glyph picture
    float x = 0.0f;           // left edge of the picture, from the text's anchor
    float y = 0.0f;           // top edge of the picture, from the anchor (down is positive)
    float width = 0.0f;       // pen advance the glyph took: (advance - bearingX) * scale
    wchar_t character = 0;
};
