// FontPages: font loading and on-demand glyph upload shared by the drawers.
#include "render/FontPages.h"

#include <GL/glew.h>

#include "atlas/AtlasRegion.h"
#include "render/TextureUpload.h"
#include "text/FontFiles.h"

bool FontPages::open(FontEntry& entry, FontAtlas::Creator* creator, const std::wstring& fileName,
                     float pixelSize, const std::wstring& fontName, bool exactOutlines) {
    if (!creator) return false;
    std::wstring path = findFontFile(fileName);
    if (path.empty()) return false;
    // The entry is written before the checks below, so a false return can leave it partly filled.
    // loadFont erases such an entry, while openReducedFont keeps it with an empty page list.
    entry.atlas = creator->create(path, pixelSize, entry.glyphs, fontName, exactOutlines);
    entry.fileName = fileName;
    entry.pixelSize = pixelSize;
    const FontAtlas* atlas = entry.atlas.get();
    return !entry.glyphs.empty() && atlas && atlas->imageData && atlas->regions && atlas->regionCount > 0 &&
           atlas->side() > 0;
}

// open must have succeeded first, since that is where imageData is known to be set. Clearing the
// pointer means a second call returns null rather than the same buffer twice.
unsigned char* FontPages::takeFirstPage(FontAtlas& atlas) {
    unsigned char* page = const_cast<unsigned char*>(atlas.imageData);
    atlas.imageData = nullptr;
    return page;
}

bool FontPages::addGlyph(FontEntry& entry, wchar_t character, GlyphMap& glyphs, std::wstring& regionName,
                         TextureRecord& record) {
    if (!entry.atlas) return false;
    AtlasRegion* region = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    bool newPage = false;
    entry.atlas->addGlyph(character, glyphs, region, pixels, width, height, newPage);
    if (!region) {
        // The buffer belongs to this method once the atlas returns, with or without a region;
        // delete[] accepts null.
        delete[] pixels;
        return false;
    }
    // Regions are fractions of the square page: with a side of 512, x = 0.25 is pixel 128.
    float side = static_cast<float>(entry.atlas->side());
    record = TextureRecord{};
    if (newPage) {
        entry.currentPage = TextureUpload::createPlainTexture(pixels, width, height);
        entry.pages.push_back(entry.currentPage);
        // For a new page, width and height measure the whole page, so the glyph's own size has to
        // come from its region. In the other branch they measure just the glyph's picture.
        record.width = side * region->width;
        record.height = side * region->height;
    } else {
        glBindTexture(GL_TEXTURE_2D, entry.currentPage);
        if (pixels && width > 0 && height > 0) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<int>(side * region->x),
                            static_cast<int>(side * region->y), width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels);
        }
        record.width = static_cast<float>(width);
        record.height = static_cast<float>(height);
    }
    delete[] pixels;
    record.texLeft = region->x;
    record.texTop = region->y;
    record.texWidth = region->width;
    record.texHeight = region->height;
    record.texture = entry.currentPage;
    regionName = region->name;
    return true;
}
