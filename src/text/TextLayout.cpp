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

PlacedGlyph& TextLayout::appendGlyph() {
    if (count == placed.size()) placed.emplace_back();
    return placed[count++];
}

void TextLayout::finishLine(float penX, float maxWidth, TextAlignment alignment) {
    float offset = maxWidth;
    if (alignment == TextAlignment::Left) {
        offset = 0.0f;
    } else if (alignment == TextAlignment::Centre) {
        offset = (maxWidth - penX) * 0.5f;
    } else if (alignment == TextAlignment::Right) {
        offset = maxWidth - penX;
    }
    for (std::size_t k = lineStart; k < count; ++k) placed[k].x += offset;
    lineStart = count;
    lineSource.clear();
}

std::size_t TextLayout::breakLine(std::size_t i, float& penX) {
    // The line breaks at its last space if it has one. A space that starts the line is no
    // break point: breaking there would leave an empty line.
    const std::size_t onLine = count - lineStart;
    std::size_t spaceAt = onLine;
    for (std::size_t j = onLine; j-- > 1;) {
        if (placed[lineStart + j].character == space) {
            spaceAt = j;
            break;
        }
    }
    std::size_t resumeAt;  // text index processed next
    if (spaceAt < onLine) {
        // The space and the word after it leave the line; the word is laid out again.
        resumeAt = lineSource[spaceAt] + 1;
        while (count - lineStart > spaceAt) {
            penX -= placed[--count].width;
            lineSource.pop_back();
        }
    } else if (onLine >= 2) {
        // No space: the last character that fitted moves to the next line together with text[i].
        resumeAt = lineSource.back();
        penX -= placed[--count].width;
        lineSource.pop_back();
    } else {
        // A single glyph stays on its line; text[i] starts the next one.
        resumeAt = i;
    }
    return resumeAt;
}

void TextLayout::layout(const std::wstring& text, GlyphMap& glyphs, float maxWidth, float scale,
                        TextAlignment alignment, const std::wstring& fontName,
                        MissingGlyphCallback* callback) {
    count = 0;
    lineStart = 0;
    lineSource.clear();
    float penX = 0.0f;
    float lineY = 0.0f;

    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == lineFeed) {
            finishLine(penX, maxWidth, alignment);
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
        // Inserting into a std::map (the callback may, later) moves no entry, so this
        // reference stays good.
        const GlyphInfo& info = entry->second;
        const std::size_t onLine = count - lineStart;

        // A glyph that fits, or the first glyph of a line (which is placed even when it is
        // wider than the line, so that every line makes progress).
        if (penX + scale * info.advance <= maxWidth || onLine == 0) {
            PlacedGlyph& glyph = appendGlyph();
            glyph.regionName.assign(info.regionName);
            glyph.x = penX;
            glyph.y = lineY - info.top;
            glyph.width = (info.advance - info.bearingX) * scale;
            glyph.character = c;
            penX += glyph.width;
            lineSource.push_back(i);
            continue;
        }

        // The glyph does not fit: the line is broken and the text resumes after the break.
        const std::size_t resumeAt = breakLine(i, penX);
        finishLine(penX, maxWidth, alignment);
        penX = 0.0f;
        lineY += scale * info.lineHeight;
        i = resumeAt - 1;  // the loop's increment brings it to resumeAt
    }
    if (count > lineStart) {
        finishLine(penX, maxWidth, alignment);
    }
}
