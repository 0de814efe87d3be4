// TextGeometryCache: building, drawing bookkeeping and eviction of kept text geometry.
#include "render/TextGeometryCache.h"

#include <GL/glew.h>

#include "text/TextLayout.h"

// Text geometry is built once per layout and kept, with each texture's quads lying together in a
// single buffer so that one range covers them. The layout's address is the only key, so a layout
// whose glyphs change keeps its old geometry until build or remove is called for it. Entries hold
// bare GL names without a destructor, so each path that drops one deletes its GL objects before
// erasing it from the map.
TextGeometryCache::Entry* TextGeometryCache::find(const TextLayout* layout) {
    auto found = entries.find(layout);
    return found == entries.end() ? nullptr : &found->second;
}

// Zero names are skipped, so an entry built without vertex array support never reaches the delete
// functions, which may be null there.
static void deleteEntryObjects(TextGeometryCache::Entry& entry) {
    GLuint vertexArray = entry.vertexArray;
    GLuint vertexBuffer = entry.vertexBuffer;
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
}

void TextGeometryCache::remove(const TextLayout* layout) {
    auto found = entries.find(layout);
    if (found == entries.end()) return;
    deleteEntryObjects(found->second);
    entries.erase(found);
}

TextGeometryCache::Entry& TextGeometryCache::build(const TextLayout& layout,
                                                   const std::map<std::wstring, GLESTextureRecord>& records,
                                                   const std::wstring& prefix, float margin) {
    // Glyphs grouped by texture (ascending), in layout order within each texture.
    std::map<std::uint32_t, std::vector<std::pair<const PlacedGlyph*, const GLESTextureRecord*>>> byTexture;
    for (const PlacedGlyph& glyph : layout) {
        auto record = records.find(prefix + glyph.regionName);
        if (record == records.end() || record->second.texture == 0) continue;
        // These pointers reach into layout and records, so both must stay unchanged until the
        // vertices are written.
        byTexture[record->second.texture].push_back({&glyph, &record->second});
    }
    // The old entry goes first: the assignment at the end would overwrite the only copy of its GL
    // names and leak the objects.
    remove(&layout);

    Entry entry;
    std::vector<float> vertices;
    auto append = [&vertices](float x, float y, float u, float v) {
        vertices.insert(vertices.end(), {x, y, u, v});
    };
    for (const auto& [texture, glyphs] : byTexture) {
        Range range;
        range.texture = texture;
        // Four floats make a vertex. After a texture with two glyphs, 48 floats are stored and the
        // next range starts at vertex 12.
        range.first = static_cast<std::int32_t>(vertices.size() / 4);
        for (const auto& [glyph, record] : glyphs) {
            float x = glyph->x - margin, y = glyph->y - margin, w = record->width, h = record->height;
            float tl = record->texLeft, tt = record->texTop, tw = record->texWidth, th = record->texHeight;
            // Repeated first and last vertices join the quads into one strip.
            append(x, y, tl, tt);
            append(x, y, tl, tt);
            append(x, y + h, tl, tt + th);
            append(x + w, y, tl + tw, tt);
            append(x + w, y + h, tl + tw, tt + th);
            append(x + w, y + h, tl + tw, tt + th);
        }
        range.count = static_cast<std::int32_t>(vertices.size() / 4) - range.first;
        entry.ranges.push_back(range);
    }

    GLuint vertexArray = 0, vertexBuffer = 0;
    // Without these entry points the entry is still stored, with its ranges but zero names.
    if (!glGenVertexArrays || !glGenBuffers) return entries[&layout] = std::move(entry);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so vertexBuffer must be bound before
    // it. A vertex is 16 bytes, position at 0 and texture coordinates at 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glBindVertexArray(0);
    entry.vertexArray = vertexArray;
    entry.vertexBuffer = vertexBuffer;
    entry.age = 0;
    return entries[&layout] = std::move(entry);
}

void TextGeometryCache::forgetTexture(std::uint32_t texture) {
    for (auto it = entries.begin(); it != entries.end();) {
        bool uses = false;
        // One matching range condemns the whole entry, since all its ranges share one buffer.
        for (const Range& range : it->second.ranges) uses = uses || range.texture == texture;
        if (uses) {
            deleteEntryObjects(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TextGeometryCache::clear() {
    for (auto& [layout, entry] : entries) deleteEntryObjects(entry);
    entries.clear();
}

void TextGeometryCache::endFrame() {
    for (auto it = entries.begin(); it != entries.end();) {
        // The age rises before the test, so an entry left at age 0 survives 1800 calls and goes on
        // the next.
        if (++it->second.age > evictionAgeFrames) {
            deleteEntryObjects(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
