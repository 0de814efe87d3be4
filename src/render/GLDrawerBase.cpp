// GLDrawerBase: the texture table, fonts, blend modes and the other operations both drawers
// share, instantiated for the fixed-function and the shader drawer's record types.
#include "render/GLDrawerBase.h"

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <memory>

#include "frame/ImageData.h"
#include "frame/TextEncoding.h"
#include "render/BlendMode.h"
#include "render/EmbeddedImages.h"
#include "render/FontPages.h"
#include "render/GLESTextureRecord.h"
#include "render/GLExtensionLoader.h"
#include "render/TextureRecord.h"
#include "render/TextureUpload.h"
#include "text/FreetypeFontAtlas.h"

// The fixed-function drawer draws any record with a texture; the shader drawer needs the
// record's own quad.
template <>
bool GLDrawerBase<TextureRecord>::drawable(const TextureRecord& record) {
    return record.texture != 0;
}
template <>
bool GLDrawerBase<GLESTextureRecord>::drawable(const GLESTextureRecord& record) {
    return record.vertexArray != 0;
}

template <class Record>
GLDrawerBase<Record>::GLDrawerBase(const GLCalls& calls) : gl(calls) {
    fontCreator = FreetypeFontAtlas::Creator::instance();
    geometry.viewport = {};
}

template <class Record>
GLDrawerBase<Record>::~GLDrawerBase() = default;

template <class Record>
void GLDrawerBase<Record>::startInitialise(int windowWidth, int windowHeight, const GameArea& area) {
    geometry.initialise(windowWidth, windowHeight, area.width, area.height, area.matchWindowAspect,
                        area.narrowestAspect, area.widestAspect);
    loaderReady = GLExtensionLoader::initialise();
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyViewport(geometry.viewport);
}

template <class Record>
void GLDrawerBase<Record>::createDefaultLine() {
    if (textures.find(defaultLineName) != textures.end()) return;
    ImageData line = decodeImage(defaultLinePng, defaultLinePngSize);
    createTexture(line.pixels, line.width, line.height, defaultLineName);
}

template <class Record>
void GLDrawerBase<Record>::createRenderImage() {
    const GLCalls::RenderImage image = gl.createRenderImage(static_cast<int>(geometry.virtualArea.x),
                                                            static_cast<int>(geometry.virtualArea.y));
    boundTexture = 0;
    if (!image.framebuffer) return;
    frameBuffer = image.framebuffer;
    depthBuffer = image.depthBuffer;
    frameBufferTexture = image.texture;
    // The whole game area on the texture, drawn by name like any texture.
    Record record;
    record.width = geometry.virtualArea.x;
    record.height = geometry.virtualArea.y;
    record.texWidth = 1.0f;
    record.texHeight = 1.0f;
    record.texture = image.texture;
    auto [entry, added] = textures.emplace(frameBufferImageName, record);
    if (added) recordAdded(entry->second, GL_STATIC_DRAW);
}

template <class Record>
void GLDrawerBase<Record>::reportUnknown(const char* kind, const std::wstring& name) {
    const std::string key = std::string(kind) + "\n" + toUtf8(name);
    unknownNames.say(key, std::string("no ") + kind + " is named \"" + toUtf8(name) + "\"; nothing is made for it");
}

template <class Record>
void GLDrawerBase<Record>::applyViewport(const DisplayGeometry::Viewport& v) {
    glViewport(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
               static_cast<int>(v.height));
}

template <class Record>
void GLDrawerBase<Record>::reserved(std::uint32_t) {}

template <class Record>
void GLDrawerBase<Record>::resizeWindow(int windowWidth, int windowHeight) {
    // Collected quads are drawn into the viewport they were collected for.
    flushBatch();
    windowUntouched = false;
    geometry.resize(windowWidth, windowHeight);
    applyViewport(geometry.viewport);
}

template <class Record>
void GLDrawerBase<Record>::recordAdded(Record&, unsigned) {}

template <class Record>
void GLDrawerBase<Record>::recordsRemoved(std::uint32_t, const std::vector<Record>&) {}

template <class Record>
void GLDrawerBase<Record>::flushBatch() {}

template <class Record>
void GLDrawerBase<Record>::setBatching(bool on) {
    flushBatch();
    windowUntouched = false;
    batchingOn = on;
}

static const std::array<float, 16> identityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

template <class Record>
bool GLDrawerBase<Record>::coversUntouchedWindow(const TwoFloats& pos, const TwoFloats& size, float alpha,
                                                 const std::array<float, 16>& m) const {
    const DisplayGeometry::Viewport& v = geometry.viewport;
    return windowUntouched && batchingOn && alpha >= 1.0f && blendModeSet == Blending::Normal &&
           m == identityMatrix && v.x == 0 && v.y == 0 && v.width == geometry.window.x &&
           v.height == geometry.window.y && pos.x <= 0 && pos.y <= 0 &&
           pos.x + size.x >= geometry.virtualArea.x && pos.y + size.y >= geometry.virtualArea.y;
}

template <class Record>
void GLDrawerBase<Record>::setBackgroundMerging(bool on) {
    flushBatch();
    windowUntouched = false;
    backgroundMergingOn = on;
}

template <class Record>
QuadBatch& GLDrawerBase<Record>::batchFor(std::uint32_t texture) {
    if (background.active()) endBackgroundRun();
    windowUntouched = false;
    if (!batch.empty() && (batch.texture() != texture || batch.full())) flushBatch();
    batch.setTexture(texture);
    return batch;
}

template <class Record>
bool GLDrawerBase<Record>::coversArea(const TwoFloats& pos, const TwoFloats& size,
                                      const std::array<float, 16>& m) const {
    return blendModeSet == Blending::Normal && m == identityMatrix && size.x > 0.0f && size.y > 0.0f &&
           pos.x <= 0.0f && pos.y <= 0.0f && pos.x + size.x >= geometry.virtualArea.x &&
           pos.y + size.y >= geometry.virtualArea.y;
}

template <class Record>
bool GLDrawerBase<Record>::collectFill(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                                       float alpha, const std::array<float, 16>& m) {
    if (!batchingOn || !backgroundMergingOn || subViewportSet || !coversArea(pos, size, m)) return false;
    if (alpha >= 1.0f) {
        // Whatever came before is drawn (it lies under the new base, hidden or not).
        flushBatch();
        const bool first = coversUntouchedWindow(pos, size, alpha, m);
        windowUntouched = false;
        background.start(colour, first);
        return true;
    }
    if (!background.active()) return false;
    BackgroundRun::Layer layer;
    layer.texture = whiteTexture;
    layer.u0 = layer.v0 = layer.u1 = layer.v1 = 0.5f;
    layer.rgba = {colour.x, colour.y, colour.z, alpha};
    return addLayer(layer);
}

template <class Record>
bool GLDrawerBase<Record>::collectTiled(std::uint32_t texture, const TwoFloats& pos, const TwoFloats& size,
                                        const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                                        const ThreeFloats& colour, float alpha,
                                        const std::array<float, 16>& m) {
    if (!background.active() || !coversArea(pos, size, m)) return false;
    // The texture coordinates are linear across the rectangle: their values at the area's
    // corners stand for the whole draw.
    const TwoFloats& area = geometry.virtualArea;
    BackgroundRun::Layer layer;
    layer.texture = texture;
    layer.u0 = textureOrigin.x + textureSize.x * (-pos.x / size.x);
    layer.v0 = textureOrigin.y + textureSize.y * (-pos.y / size.y);
    layer.u1 = textureOrigin.x + textureSize.x * ((area.x - pos.x) / size.x);
    layer.v1 = textureOrigin.y + textureSize.y * ((area.y - pos.y) / size.y);
    layer.rgba = {colour.x, colour.y, colour.z, alpha};
    layer.tiled = true;
    if (!addLayer(layer)) return false;
    if (repeatingTextures.insert(texture).second) {
        // Nothing is collected in the batch during a run: the wrap mode can change at once.
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return true;
}

template <class Record>
bool GLDrawerBase<Record>::addLayer(const BackgroundRun::Layer& layer) {
    if (background.layerCount() >= mergeableLayers() || background.full() || !layerMergeable(layer)) {
        endBackgroundRun();
        return false;
    }
    background.add(layer);
    return true;
}

template <class Record>
void GLDrawerBase<Record>::endBackgroundRun() {
    if (!background.active()) return;
    const BackgroundRun run = background;
    background.end();
    if (run.layerCount() == 0 && run.clearsWindow()) {
        clearWindowTo(run.baseColour());
        return;
    }
    if (run.layerCount() > 0 && drawMergedBackground(run)) return;
    batchRun(run);
}

template <class Record>
void GLDrawerBase<Record>::batchRun(const BackgroundRun& run) {
    const TwoFloats& area = geometry.virtualArea;
    const Affine2D identity;
    const ThreeFloats& c = run.baseColour();
    const float base[4] = {c.x, c.y, c.z, 1.0f};
    batchFor(whiteTexture).addRect(identity, 0.0f, 0.0f, area.x, area.y, 0.5f, 0.5f, 0.5f, 0.5f, base, base);
    for (int k = 0; k < run.layerCount(); ++k) {
        const BackgroundRun::Layer& layer = run.layer(k);
        batchFor(layer.texture)
            .addRect(identity, 0.0f, 0.0f, area.x, area.y, layer.u0, layer.v0, layer.u1, layer.v1,
                     layer.rgba.data(), layer.rgba.data());
    }
}

template <class Record>
int GLDrawerBase<Record>::mergeableLayers() const {
    return 0;
}

template <class Record>
bool GLDrawerBase<Record>::layerMergeable(const BackgroundRun::Layer&) const {
    return true;
}

template <class Record>
bool GLDrawerBase<Record>::drawMergedBackground(const BackgroundRun&) {
    return false;
}

template <class Record>
void GLDrawerBase<Record>::clearWindowTo(const ThreeFloats& colour) {
    glClearColor(colour.x, colour.y, colour.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    windowUntouched = false;
}

template <class Record>
void GLDrawerBase<Record>::createWhiteTexture() {
    if (whiteTexture) return;
    const unsigned char white[4] = {255, 255, 255, 255};
    whiteTexture = TextureUpload::createPlainTexture(white, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
}

template <class Record>
void GLDrawerBase<Record>::createTexture(unsigned char* pixels, int width, int height,
                                         const std::wstring& name) {
    flushBatch();
    Record record;
    bool made = TextureUpload::uploadImage(pixels, width, height, record);
    boundTexture = 0;
    if (!made) return;
    auto [entry, added] = textures.emplace(name, record);
    if (!added) {
        // The first record under a name stays; the new texture is not needed.
        GLuint texture = record.texture;
        glDeleteTextures(1, &texture);
        return;
    }
    recordAdded(entry->second, GL_STATIC_DRAW);
}

template <class Record>
void GLDrawerBase<Record>::deleteTexture(const std::wstring& name) {
    auto found = textures.find(name);
    if (found == textures.end()) return;
    if (found->second.texture != 0) {
        deletePage(found->second.texture);
        return;
    }
    flushBatch();
    const std::vector<Record> removed{found->second};
    textures.erase(found);
    recordsRemoved(0, removed);
}

template <class Record>
void GLDrawerBase<Record>::deletePage(std::uint32_t texture) {
    if (texture == 0) return;
    flushBatch();
    std::vector<Record> removed;
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.texture == texture) {
            removed.push_back(it->second);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
    if (boundTexture == texture) boundTexture = 0;
    repeatingTextures.erase(texture);
    recordsRemoved(texture, removed);
}

template <class Record>
void GLDrawerBase<Record>::loadFont(const std::wstring& fileName, float pixelSize,
                                    const std::wstring& fontName) {
    if (fonts.find(fontName) != fonts.end()) return;
    FontEntry& entry = fonts[fontName];
    if (!FontPages::open(entry, fontCreator, fileName, pixelSize, fontName)) {
        fonts.erase(fontName);
        return;
    }
    FontAtlas& atlas = *entry.atlas;
    createAtlasTextures(FontPages::takeFirstPage(atlas), atlas.side(), atlas.side(), atlas);
    TextureRecord* first = findTexture(atlas.regions[0].name);
    entry.currentPage = first ? first->texture : 0;
    entry.pages.push_back(entry.currentPage);
}

template <class Record>
void GLDrawerBase<Record>::unloadFont(const std::wstring& fontName) {
    auto found = fonts.find(fontName);
    if (found == fonts.end()) return;
    if (found->second.reduced) dropReducedFont(found->second);
    for (std::uint32_t page : found->second.pages) deletePage(page);
    fonts.erase(found);
}

template <class Record>
void GLDrawerBase<Record>::textPagesChanged() {}

template <class Record>
float GLDrawerBase<Record>::reducedPixelSize(float pixelSize) const {
    if (geometry.virtualArea.x <= 0.0f || geometry.viewport.width <= 0.0f) return 0.0f;
    const float scale = geometry.viewport.width / geometry.virtualArea.x;
    if (scale >= reducedTextBelowScale) return 0.0f;
    const float reduced = std::max(std::round(pixelSize * scale), smallestReducedPixels);
    return reduced < pixelSize ? reduced : 0.0f;
}

template <class Record>
void GLDrawerBase<Record>::openReducedFont(FontEntry& font, const std::wstring& fontName, float pixelSize) {
    flushBatch();
    font.reduced = std::make_unique<FontEntry>();
    FontEntry& reduced = *font.reduced;
    const bool opened =
        FontPages::open(reduced, fontCreator, font.fileName, pixelSize, reducedFontNames + fontName, true);
    reduced.pixelSize = pixelSize;
    textPagesChanged();
    if (!opened) return;
    FontAtlas& atlas = *reduced.atlas;
    createAtlasTextures(FontPages::takeFirstPage(atlas), atlas.side(), atlas.side(), atlas);
    const TextureRecord* first = findTexture(atlas.regions[0].name);
    if (!first) return;
    reduced.currentPage = first->texture;
    reduced.pages.push_back(reduced.currentPage);
}

template <class Record>
void GLDrawerBase<Record>::dropReducedFont(FontEntry& font) {
    for (std::uint32_t page : font.reduced->pages) deletePage(page);
    font.reduced.reset();
    textPagesChanged();
}

template <class Record>
void GLDrawerBase<Record>::addStandIn(FontEntry& font, const PlacedGlyph& glyph) {
    glyphName.assign(reducedGlyphNames);
    glyphName += glyph.regionName;
    if (textures.find(glyphName) != textures.end()) return;
    const auto own = textures.find(glyph.regionName);
    const auto ownInfo = font.glyphs.find(glyph.character);
    if (own == textures.end() || ownInfo == font.glyphs.end()) return;  // nothing to stand in for
    FontEntry& reduced = *font.reduced;
    auto info = reduced.glyphs.find(glyph.character);
    if (info == reduced.glyphs.end()) {
        flushBatch();
        std::wstring regionName;
        Record record;
        const bool added = FontPages::addGlyph(reduced, glyph.character, reduced.glyphs, regionName, record);
        boundTexture = 0;
        if (added) {
            auto [entry, entered] = textures.emplace(regionName, record);
            if (entered) recordAdded(entry->second, GL_DYNAMIC_DRAW);
        }
        info = reduced.glyphs.find(glyph.character);
    }
    Record standIn;
    TextureRecord& r = standIn;
    r = own->second;
    const float k = reduced.pixelSize / font.pixelSize;
    const auto picture =
        info == reduced.glyphs.end() ? textures.end() : textures.find(info->second.regionName);
    if (picture != textures.end()) {
        // The glyph's own picture is the outline's pixels from `left` right of the pen and
        // `top` up from the baseline; the reduced font has the same outline, scaled by k, from
        // its own whole-pixel `left` and `top`. The stand-in's texture window is the own
        // picture's rectangle, scaled, on the reduced font's page, and one texel more all
        // round (the margin; the page leaves empty texels around every picture).
        const FontAtlas& atlas = *reduced.atlas;
        const float side = static_cast<float>(atlas.side());
        const TextureRecord& small = picture->second;
        r.texture = small.texture;
        r.texLeft = small.texLeft + (k * ownInfo->second.left - info->second.left - 1.0f) / side;
        r.texTop = small.texTop + (info->second.top - k * ownInfo->second.top - 1.0f) / side;
        r.texWidth = (k * own->second.width + 2.0f) / side;
        r.texHeight = (k * own->second.height + 2.0f) / side;
        r.width += 2.0f / k;
        r.height += 2.0f / k;
    } else {
        // A character the reduced font lacks keeps its own picture, moved by the margin.
        const float acrossPerUnit = r.width > 0.0f ? r.texWidth / r.width : 0.0f;
        const float downPerUnit = r.height > 0.0f ? r.texHeight / r.height : 0.0f;
        r.texLeft -= acrossPerUnit / k;
        r.texTop -= downPerUnit / k;
        r.texWidth += 2.0f * acrossPerUnit / k;
        r.texHeight += 2.0f * downPerUnit / k;
        r.width += 2.0f / k;
        r.height += 2.0f / k;
    }
    auto [entry, entered] = textures.emplace(glyphName, standIn);
    if (entered) recordAdded(entry->second, GL_STATIC_DRAW);
}

template <class Record>
typename GLDrawerBase<Record>::GlyphRecords GLDrawerBase<Record>::glyphRecordsFor(
    FontEntry& font, const std::wstring& fontName, const TextLayout& layout) {
    static const std::wstring ownGlyphs;
    const float wanted = reducedPixelSize(font.pixelSize);
    if (font.reduced && font.reduced->pixelSize != wanted) dropReducedFont(font);
    if (wanted == 0.0f) return GlyphRecords{&ownGlyphs, 0.0f};
    if (!font.reduced) openReducedFont(font, fontName, wanted);
    if (font.reduced->pages.empty()) return GlyphRecords{&ownGlyphs, 0.0f};
    for (const PlacedGlyph& glyph : layout) addStandIn(font, glyph);
    // One texel of the reduced page in game units.
    return GlyphRecords{&reducedGlyphNames, font.pixelSize / wanted};
}

template <class Record>
GlyphMap::iterator GLDrawerBase<Record>::glyphMissing(wchar_t character, GlyphMap& glyphs,
                                                      const std::wstring& fontName) {
    auto found = fonts.find(fontName);
    if (found == fonts.end()) return glyphs.end();
    // The glyph's pixels go into a page that collected quads may sample.
    flushBatch();
    std::wstring regionName;
    Record record;
    bool added = FontPages::addGlyph(found->second, character, glyphs, regionName, record);
    boundTexture = 0;
    if (!added) return glyphs.end();
    auto [entry, entered] = textures.emplace(regionName, record);
    // A glyph's record may be written again as its page fills.
    if (entered) recordAdded(entry->second, GL_DYNAMIC_DRAW);
    return glyphs.find(character);
}

template <class Record>
void GLDrawerBase<Record>::readScreenPixels(std::vector<unsigned char>& out) {
    flushBatch();
    glFinish();
    int width = static_cast<int>(geometry.window.x);
    int height = static_cast<int>(geometry.window.y);
    if (width <= 0 || height <= 0) {
        out.clear();
        return;
    }
    out.resize(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

template <class Record>
void GLDrawerBase<Record>::setBlendMode(Blending mode) {
    flushBatch();
    blendModeSet = mode;
    if (mode == Blending::Normal || mode == Blending::Additive) {
        glBlendFunc(GL_SRC_ALPHA, mode == Blending::Normal ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        if (glBlendEquation) glBlendEquation(GL_FUNC_ADD);
        return;
    }
    auto found = blendModes.find(mode);
    if (found != blendModes.end() && found->second) found->second->apply();
}

template <class Record>
void GLDrawerBase<Record>::registerBlendMode(Blending id, BlendMode* mode) {
    blendModes.emplace(id, mode);
}

template <class Record>
Record* GLDrawerBase<Record>::lineTexture(const std::wstring& name) {
    auto found = textures.find(name);
    if (found == textures.end()) found = textures.find(defaultLineName);
    if (found == textures.end() || !drawable(found->second)) return nullptr;
    return &found->second;
}

template <class Record>
TextureRecord* GLDrawerBase<Record>::findTexture(const std::wstring& name) {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : &found->second;
}

template <class Record>
void GLDrawerBase<Record>::drawGlyphs(const TextLayout& layout, const GlyphRecords& records,
                                      const TwoFloats& pos, float scale, const ThreeFloats& colour,
                                      float alpha) {
    const TwoFloats origin = pos - TwoFloats(records.margin * scale, records.margin * scale);
    for (const PlacedGlyph& glyph : layout) {
        const std::wstring* name = &glyph.regionName;
        if (!records.prefix->empty()) {
            glyphName.assign(*records.prefix);
            glyphName += glyph.regionName;
            name = &glyphName;
        }
        drawSprite(*name, origin + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale), colour, alpha);
    }
}

template <class Record>
void GLDrawerBase<Record>::drawText(const std::wstring& text, const std::wstring& fontName,
                                    const TwoFloats& pos, float maxWidth, TextAlignment alignment,
                                    float scale, const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) return reportUnknown("font", fontName);
    ownLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawGlyphs(ownLayout, glyphRecordsFor(font->second, fontName, ownLayout), pos, scale, colour, alpha);
}

template <class Record>
std::wstring GLDrawerBase<Record>::renderImageName() {
    return frameBufferImageName;
}

template <class Record>
TwoFloats GLDrawerBase<Record>::segmentNormal(const TwoFloats& p, const TwoFloats& q) {
    TwoFloats n(q.y - p.y, -(q.x - p.x));
    float length = std::sqrt(n.x * n.x + n.y * n.y);
    return length > 0.0f ? n / length : TwoFloats();
}

template class GLDrawerBase<TextureRecord>;
template class GLDrawerBase<GLESTextureRecord>;
