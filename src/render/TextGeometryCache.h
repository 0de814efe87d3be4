// TextGeometryCache: the shader drawer's GPU copies of kept text layouts.
//
// drawCachedText turns a caller's TextLayout into one static buffer of glyph quads, grouped
// by glyph texture, and keeps it under the layout's address while it is drawn. An entry not
// drawn for more than evictionAgeFrames frames is deleted; a later draw rebuilds it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/GLESTextureRecord.h"

class TextLayout;

class TextGeometryCache {
public:
    // Frames an entry may go undrawn before it is evicted.
    static constexpr int evictionAgeFrames = 1800;

    // Glyphs of one texture: a triangle strip of count vertices from first.
    struct Range {
        std::uint32_t texture = 0;
        std::int32_t first = 0;
        std::int32_t count = 0;
    };
    struct Entry {
        std::uint32_t vertexArray = 0;
        std::uint32_t vertexBuffer = 0;
        std::vector<Range> ranges;
        int age = 0;  // frames since the entry was last drawn
    };

    TextGeometryCache() = default;
    TextGeometryCache(const TextGeometryCache&) = delete;
    TextGeometryCache& operator=(const TextGeometryCache&) = delete;

    // The entry of a layout, or null.
    Entry* find(const TextLayout* layout);
    // (Re)builds the geometry of a layout from its current glyphs, looking each glyph's
    // record up by its name after the prefix, its quad from `margin` left of and above the
    // glyph's place; glyphs without a record are left out. Leaves no vertex array bound.
    Entry& build(const TextLayout& layout, const std::map<std::wstring, GLESTextureRecord>& records,
                 const std::wstring& prefix, float margin);
    // Deletes a layout's entry and its GL objects.
    void remove(const TextLayout* layout);
    // Deletes every entry that draws from the texture (its glyph page is gone).
    void forgetTexture(std::uint32_t texture);
    // Deletes every entry (the glyph records text is drawn from changed).
    void clear();
    // Ages every entry by one frame and evicts those older than evictionAgeFrames.
    void endFrame();
    std::size_t size() const { return entries.size(); }

private:
    std::map<const TextLayout*, Entry> entries;
};
