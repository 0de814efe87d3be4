// TextLayout: line feeds, wrapping at the last space, the one-character move-back and the
// four alignments.
//
// Every glyph on the line being built remembers the index of its character in the text, so
// that a wrap resumes exactly after the space (or at the moved-back character) even when
// characters without a glyph were skipped in between. A line always keeps at least one
// glyph, so a maximum width narrower than one or two glyphs still terminates: such lines
// simply hold a single glyph each.
#include "text/TextLayout.h"

static const wchar_t lineFeed = 10;
static const wchar_t space = 32;

// Shifts the glyphs of a finished line by its alignment offset and appends them to `out`.
static void finishLine(std::vector<PlacedGlyph>& line, float penX, float maxWidth, int alignment,
                       std::vector<PlacedGlyph>& out) {
    float offset = maxWidth;
    if (alignment == 0) {
        offset = 0.0f;
    } else if (alignment == 1) {
        offset = (maxWidth - penX) * 0.5f;
    } else if (alignment == 2) {
        offset = maxWidth - penX;
    }
    for (PlacedGlyph& glyph : line) {
        glyph.x += offset;
        out.push_back(std::move(glyph));
    }
    line.clear();
}

void TextLayout::layout(const std::wstring& text, GlyphMap& glyphs, float maxWidth, float scale,
                        int alignment, const std::wstring& fontName, MissingGlyphCallback* callback) {
    placed.clear();
    float penX = 0.0f;
    float lineY = 0.0f;
    std::vector<PlacedGlyph> line;
    std::vector<std::size_t> lineSource;  // text index of each glyph on `line`

    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == lineFeed) {
            finishLine(line, penX, maxWidth, alignment, placed);
            lineSource.clear();
            penX = 0.0f;
            // Line feeds advance by the line height of the font's first glyph.
            lineY += glyphs.empty() ? 0.0f : scale * glyphs.begin()->second.lineHeight;
            continue;
        }

        GlyphMap::iterator entry = glyphs.find(c);
        if (entry == glyphs.end() && callback != nullptr) {
            entry = callback->glyphMissing(c, glyphs, fontName);
        }
        if (entry == glyphs.end()) {
            continue;  // no glyph: the character takes no place
        }
        const GlyphInfo info = entry->second;  // a copy: the callback may add to the map later

        // A glyph that fits, or the first glyph of a line (which is placed even when it is
        // wider than the line, so that every line makes progress).
        if (penX + scale * info.advance <= maxWidth || line.empty()) {
            PlacedGlyph glyph;
            glyph.regionName = info.regionName;
            glyph.x = penX;
            glyph.y = lineY - info.top;
            glyph.width = (info.advance - info.bearingX) * scale;
            glyph.character = c;
            penX += glyph.width;
            line.push_back(std::move(glyph));
            lineSource.push_back(i);
            continue;
        }

        // The glyph does not fit: break the line at its last space if it has one. A space
        // that starts the line is no break point: breaking there would leave an empty line.
        std::size_t spaceAt = line.size();
        for (std::size_t j = line.size(); j-- > 1;) {
            if (line[j].character == space) {
                spaceAt = j;
                break;
            }
        }
        std::size_t resumeAt;  // text index processed next
        if (spaceAt < line.size()) {
            // The space and the word after it leave the line; the word is laid out again.
            resumeAt = lineSource[spaceAt] + 1;
            while (line.size() > spaceAt) {
                penX -= line.back().width;
                line.pop_back();
                lineSource.pop_back();
            }
        } else if (line.size() >= 2) {
            // No space: the last character that fitted moves to the next line together with c.
            resumeAt = lineSource.back();
            penX -= line.back().width;
            line.pop_back();
            lineSource.pop_back();
        } else {
            // A single glyph stays on its line; c starts the next one.
            resumeAt = i;
        }
        finishLine(line, penX, maxWidth, alignment, placed);
        lineSource.clear();
        penX = 0.0f;
        lineY += scale * info.lineHeight;
        i = resumeAt - 1;  // the loop's increment brings it to resumeAt
    }
    if (!line.empty()) {
        finishLine(line, penX, maxWidth, alignment, placed);
    }
}
