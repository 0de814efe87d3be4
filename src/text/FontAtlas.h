// FontAtlas: one font at one pixel size, rendered into square RGBA glyph pages.
//
// The atlas pre-renders a fixed character set into its first page when it is made and
// renders any other character on demand, into the free space of the current page or onto a
// fresh page of the same side. Its `TextureAtlas` part describes the first page (the pixel
// buffer and the regions of the fixed set) as the drawer's `loadFont` uploads it.
#pragma once

#include <memory>
#include <string>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "text/GlyphInfo.h"

class FontAtlas : public TextureAtlas {
public:
    ~FontAtlas() override = default;

    // Renders one more character and enters its metrics into `glyphs`.
    // Outputs: `region`, the glyph's new region (null when the font has no such character,
    // and then nothing else is produced); `pixels`, a new RGBA buffer (new[]) the caller takes
    // over; its `width` and `height` in pixels; `newPage`, true when the glyph started a new
    // page, in which case the buffer is the whole `side` x `side` page.
    virtual void addGlyph(wchar_t character, GlyphMap& glyphs, AtlasRegion*& region, unsigned char*& pixels,
                          int& width, int& height, bool& newPage) = 0;
    // The page side in pixels (pages are square); 0 when the font could not be loaded.
    virtual int side() const = 0;

    // Makes font atlases; the drawer holds one and calls it from `loadFont`.
    class Creator {
    public:
        virtual ~Creator() = default;
        // Renders the font file at `path` with an em of `pixelSize` pixels, filling `glyphs`.
        // With `exactOutlines` the glyphs keep the outlines of every other size scaled exactly
        // (no hinting) and lie further apart, with empty pixels all round, so that a picture of the glyph at
        // another size can be sampled from them (see FreetypeFontAtlas).
        virtual std::shared_ptr<FontAtlas> create(const std::wstring& path, float pixelSize, GlyphMap& glyphs,
                                                  const std::wstring& fontName, bool exactOutlines) = 0;
    };
};
