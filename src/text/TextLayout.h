// TextLayout: turns a wide string into placed glyphs, with line feeds, wrapping and alignment.
//
// Layout works only from a font's glyph map. A character the map lacks is asked for through
// `MissingGlyphCallback` (the drawers implement it by rendering the glyph into the font
// atlas); a character that still has no glyph takes no place. A layout keeps only region
// names, so it stays drawable as long as the drawer keeps the font's glyph records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/GlyphInfo.h"
#include "text/PlacedGlyph.h"
#include "text/TextAlignment.h"

class TextLayout {
public:
    // Supplies glyphs that are not in a glyph map yet.
    class MissingGlyphCallback {
    public:
        virtual ~MissingGlyphCallback() = default;
        // Adds `character` to `glyphs` if the font has it; returns its entry, or glyphs.end().
        virtual GlyphMap::iterator glyphMissing(wchar_t character, GlyphMap& glyphs,
                                                const std::wstring& fontName) = 0;
    };

    // Replaces the contents with the layout of `text`. The anchor is the pen position at the
    // start of the first line, on its baseline. Lines break at line feeds and wrap at
    // `maxWidth` (preferring the last space), each line aligned within `maxWidth`.
    // `callback` may be null, in which case missing characters are simply skipped.
    void layout(const std::wstring& text, GlyphMap& glyphs, float maxWidth, float scale,
                TextAlignment alignment, const std::wstring& fontName, MissingGlyphCallback* callback);

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    // Empties the layout (a drawer lays an empty layout out again on its next draw).
    void clear() { count = 0; }
    const PlacedGlyph& operator[](std::size_t index) const { return placed[index]; }
    std::vector<PlacedGlyph>::const_iterator begin() const { return placed.begin(); }
    std::vector<PlacedGlyph>::const_iterator end() const {
        return placed.begin() + static_cast<std::ptrdiff_t>(count);
    }

private:
    // Appends a glyph to the line being built, reusing a kept slot (and its name's storage)
    // where one is left from an earlier layout.
    PlacedGlyph& appendGlyph();
    // Shifts the glyphs from lineStart on by the line's alignment offset; they become part of
    // the finished layout.
    void finishLine(float penX, float maxWidth, TextAlignment alignment);
    // Breaks the line being built before the character at text index i, which does not fit:
    // at the line's last space if it has one, else moving its last glyph along with i (a
    // single glyph stays). Takes the glyphs that leave the line off penX; returns the text
    // index laid out next.
    std::size_t breakLine(std::size_t i, float& penX);

    // The first `count` entries are the layout. Entries after them are kept from earlier,
    // longer layouts so that laying the same text out again (drawText does every frame) writes
    // over them instead of allocating new names.
    std::vector<PlacedGlyph> placed;
    std::size_t count = 0;
    std::size_t lineStart = 0;            // first glyph of the line being built
    std::vector<std::size_t> lineSource;  // text index of each glyph on that line
};
