// GLDrawerBase: the texture table, fonts, blend modes and the other operations both drawers
// share, instantiated for the fixed-function and the shader drawer's record types.
#include "render/GLDrawerBase.h"

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <memory>

#include "atlas/TextureAtlas.h"
#include "frame/ImageData.h"
#include "frame/TextEncoding.h"
#include "render/BlendMode.h"
#include "render/EmbeddedImages.h"
#include "render/FontPages.h"
#include "render/GLESProgramUniforms.h"
#include "render/GLESTextureRecord.h"
#include "render/GLExtensionLoader.h"
#include "render/GLImmediateProgramUniforms.h"
#include "render/TextureRecord.h"
#include "render/TextureUpload.h"
#include "text/FreetypeFontAtlas.h"

// The fixed-function drawer draws any record with a texture; the shader drawer needs the
// record's own quad.
template <>
bool GLDrawerBase<TextureRecord, GLImmediateProgramUniforms>::drawable(const TextureRecord& record) {
    return record.texture != 0;
}
template <>
bool GLDrawerBase<GLESTextureRecord, GLESProgramUniforms>::drawable(const GLESTextureRecord& record) {
    return record.vertexArray != 0;
}

template <class Record, class Uniforms>
GLDrawerBase<Record, Uniforms>::GLDrawerBase(const GLCalls& calls, const std::wstring& ownProgram)
    : gl(calls), ownProgram(ownProgram) {
    // The viewport starts empty, so reducedPixelSize answers 0 until startInitialise has set the
    // geometry.
    fontCreator = FreetypeFontAtlas::Creator::instance();
    geometry.viewport = {};
}

template <class Record, class Uniforms>
GLDrawerBase<Record, Uniforms>::~GLDrawerBase() = default;

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::startInitialise(int windowWidth, int windowHeight,
                                                     const GameArea& area) {
    // The geometry comes first because the viewport applied at the end is worked out from it.
    geometry.initialise(windowWidth, windowHeight, area.width, area.height, area.matchWindowAspect,
                        area.narrowestAspect, area.widestAspect);
    loaderReady = GLExtensionLoader::initialise();
    glViewport(0, 0, windowWidth, windowHeight);
    // Black stays the clear colour from here on: beginFrame clears without setting one, and
    // clearWindowTo puts black back after using another. glClear is not limited by the viewport,
    // so the parts of the window outside the game's viewport turn black too.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyViewport(geometry.viewport);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::createDefaultLine() {
    // Returning early saves decoding the image again and keeps a line texture already entered
    // under this name.
    if (textures.find(defaultLineName) != textures.end()) return;
    ImageData line = decodeImage(defaultLinePng, defaultLinePngSize);
    createTexture(line.pixels, line.width, line.height, defaultLineName);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::createRenderImage() {
    // The image is as large as the game area in its own units, not as the window, so its size does
    // not follow a resize.
    const GLCalls::RenderImage image = gl.createRenderImage(static_cast<int>(geometry.virtualArea.x),
                                                            static_cast<int>(geometry.virtualArea.y));
    // Making the image changed the texture binding behind the drawer's back. Forgetting the
    // remembered texture costs at most one extra bind, while a stale value could skip a bind that
    // is needed.
    boundTexture = 0;
    // Without a frame buffer the members keep their values, and beginRenderToImage and
    // endRenderToImage do nothing while frameBuffer is 0.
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

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::reportUnknown(const char* kind, const std::wstring& name) {
    // The kind is part of the key, so a font and a shader program with the same unknown name count
    // as two different reports.
    const std::string key = std::string(kind) + "\n" + toUtf8(name);
    unknownNames.say(
        key, std::string("no ") + kind + " is named \"" + toUtf8(name) + "\"; nothing is made for it");
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::applyViewport(const DisplayGeometry::Viewport& v) {
    // Fractions of a pixel are cut off, not rounded: a width of 799.6 becomes 799.
    glViewport(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
               static_cast<int>(v.height));
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::reserved(std::uint32_t) {}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::resizeWindow(int windowWidth, int windowHeight) {
    // Collected quads are drawn into the viewport they were collected for.
    flushBatch();
    // A shortcut that clears the window instead of drawing a quad depends on the viewport, so it
    // is ruled out until the next beginFrame.
    windowUntouched = false;
    geometry.resize(windowWidth, windowHeight);
    applyViewport(geometry.viewport);
}

// An empty default that a drawer can replace to prepare a record for drawing. The shared code
// calls it once the record is in the table and passes the table's own entry, so changes made to it
// last.
template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::recordAdded(Record&, unsigned) {}

// The records passed here are copies, as their table entries are already erased. The texture is 0
// when the call is not about a page removed by deletePage, as in deleteTexture for a record
// without a texture.
template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::recordsRemoved(std::uint32_t, const std::vector<Record>&) {}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::regionsMade(std::vector<Record>&) {}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::quadsReady() const {
    return true;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::restoreCurrentProgram() {}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::programChanged() {}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::setTestOptions(const TestOptions& chosen) {
    // What was collected under the old options is drawn under them before they change.
    flushBatch();
    windowUntouched = false;
    options = chosen;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::flushBatch() {
    // Ending the run comes before the test for an empty batch because a run that is not merged
    // puts its quads into the batch. Tested first, an empty batch would return and leave them
    // undrawn.
    endBackgroundRun();
    if (batch.empty()) return;
    drawBatch();
    batch.clear();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::perDraw() {
    // Called before work that bypasses the batch: collected quads come out first, so the drawing
    // order holds, and the current program is restored for the draw or uniform call that follows.
    windowUntouched = false;
    flushBatch();
    restoreCurrentProgram();
}

static const std::array<float, 16> identityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::coversUntouchedWindow(const TwoFloats& pos, const TwoFloats& size,
                                                           float alpha,
                                                           const std::array<float, 16>& m) const {
    const DisplayGeometry::Viewport& v = geometry.viewport;
    // Decides whether a fill may become a plain glClear. Clearing ignores blending, matrix and
    // viewport, so the fill must be opaque and unmoved, the viewport must be the whole window and
    // nothing may have been drawn since beginFrame. A rectangle at (-5, -5) that reaches past the
    // far corner qualifies; one starting at x = 1 does not.
    return windowUntouched && options.batching && alpha >= 1.0f && blendModeSet == Blending::Normal &&
           m == identityMatrix && v.x == 0 && v.y == 0 && v.width == geometry.window.x &&
           v.height == geometry.window.y && pos.x <= 0 && pos.y <= 0 &&
           pos.x + size.x >= geometry.virtualArea.x && pos.y + size.y >= geometry.virtualArea.y;
}

template <class Record, class Uniforms>
QuadBatch& GLDrawerBase<Record, Uniforms>::batchFor(std::uint32_t texture) {
    // The way into the batch for a quad. A background run lies under the new quad, so it is drawn
    // or batched first.
    if (background.active()) endBackgroundRun();
    windowUntouched = false;
    // A batch holds quads of one texture, so another texture or a full batch forces a draw. Quads
    // for textures A, A, B, A take three draws, the last one coming with a later flush.
    if (!batch.empty() && (batch.texture() != texture || batch.full())) flushBatch();
    batch.setTexture(texture);
    return batch;
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::coversArea(const TwoFloats& pos, const TwoFloats& size,
                                                const std::array<float, 16>& m) const {
    // Like coversUntouchedWindow but about the game area, not the window, and with no demand on
    // alpha or on what was drawn before. The test for positive sizes also protects the divisions
    // in collectTiled.
    return blendModeSet == Blending::Normal && m == identityMatrix && size.x > 0.0f && size.y > 0.0f &&
           pos.x <= 0.0f && pos.y <= 0.0f && pos.x + size.x >= geometry.virtualArea.x &&
           pos.y + size.y >= geometry.virtualArea.y;
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::collectFill(const TwoFloats& pos, const TwoFloats& size,
                                                 const ThreeFloats& colour, float alpha,
                                                 const std::array<float, 16>& m) {
    // A run stands for the whole game area in normal blending, so a sub-viewport, another blend
    // mode, a changed matrix or a smaller rectangle is left to the normal path.
    if (!options.batching || !options.backgroundMerging || subViewportSet || !coversArea(pos, size, m))
        return false;
    if (alpha >= 1.0f) {
        // Whatever came before is drawn (it lies under the new base, hidden or not).
        flushBatch();
        // Remembered in the run: if no layer follows, an opaque first fill can end as a window
        // clear instead of a quad.
        const bool first = coversUntouchedWindow(pos, size, alpha, m);
        windowUntouched = false;
        background.start(colour, first);
        return true;
    }
    // A see-through fill can join a run but not start one, as it needs an opaque base beneath it.
    if (!background.active()) return false;
    BackgroundRun::Layer layer;
    layer.texture = whiteTexture;
    // The centre of the one-pixel white texture at all corners, so the layer's colour comes from
    // rgba alone.
    layer.u0 = layer.v0 = layer.u1 = layer.v1 = 0.5f;
    layer.rgba = {colour.x, colour.y, colour.z, alpha};
    return addLayer(layer);
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::collectTiled(std::uint32_t texture, const TwoFloats& pos,
                                                  const TwoFloats& size, const TwoFloats& textureOrigin,
                                                  const TwoFloats& textureSize, const ThreeFloats& colour,
                                                  float alpha, const std::array<float, 16>& m) {
    if (!background.active() || !coversArea(pos, size, m)) return false;
    // The texture coordinates are linear across the rectangle: their values at the area's
    // corners stand for the whole draw.
    const TwoFloats& area = geometry.virtualArea;
    BackgroundRun::Layer layer;
    layer.texture = texture;
    // Example across: a rectangle from x = -100, 1000 wide, over an area 800 wide, with texture
    // origin 0 and texture size 2. The left edge of the area lies 100/1000 into it, so u0 = 0.2;
    // the right edge lies 900/1000 into it, so u1 = 1.8.
    layer.u0 = textureOrigin.x + textureSize.x * (-pos.x / size.x);
    layer.v0 = textureOrigin.y + textureSize.y * (-pos.y / size.y);
    layer.u1 = textureOrigin.x + textureSize.x * ((area.x - pos.x) / size.x);
    layer.v1 = textureOrigin.y + textureSize.y * ((area.y - pos.y) / size.y);
    layer.rgba = {colour.x, colour.y, colour.z, alpha};
    layer.tiled = true;
    // When the layer is refused, addLayer has already ended the run, and drawTiled goes on to draw
    // the rectangle on top of it.
    if (!addLayer(layer)) return false;
    // Nothing is collected in the batch during a run: the wrap mode changes at once.
    if (repeatingTextures.find(texture) == repeatingTextures.end()) makeRepeating(texture);
    return true;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::makeRepeating(std::uint32_t texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The bind above bypasses the drawer's usual bookkeeping, so the remembered texture is set to
    // match.
    boundTexture = texture;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    repeatingTextures.insert(texture);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::repeatWhenTiled(std::uint32_t texture, bool newlyBound) {
    // Expects the texture to be bound already. The parameters are skipped only when it was bound
    // before and is known to repeat. For a newly bound texture the insert in this condition is not
    // reached, which is why there is another at the end.
    if (!newlyBound && !repeatingTextures.insert(texture).second) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    repeatingTextures.insert(texture);
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::addLayer(const BackgroundRun::Layer& layer) {
    // A refused layer ends the run at once, so everything collected so far is drawn or batched
    // before the caller draws the layer itself and the order is kept. With the base's limit of 0
    // layers, the first layer already takes this way.
    if (background.layerCount() >= mergeableLayers() || background.full() || !layerMergeable(layer)) {
        endBackgroundRun();
        return false;
    }
    background.add(layer);
    return true;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::endBackgroundRun() {
    if (!background.active()) return;
    // The run is copied and marked as ended before it is drawn, because batchRun goes through
    // batchFor, which ends an active run. Left active, it would call back into this method without
    // end.
    const BackgroundRun run = background;
    background.end();
    // A lone opaque base over an untouched window needs no quad. With a layer on top the base is
    // left to the merged draw or to the batch.
    if (run.layerCount() == 0 && run.clearsWindow()) {
        clearWindowTo(run.baseColour());
        return;
    }
    // The merged draw may decline by answering false, as the base version does; the run is then
    // drawn layer by layer with the same stacking.
    if (run.layerCount() > 0 && drawMergedBackground(run)) return;
    batchRun(run);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::batchRun(const BackgroundRun& run) {
    const TwoFloats& area = geometry.virtualArea;
    const Affine2D identity;
    const ThreeFloats& c = run.baseColour();
    const float base[4] = {c.x, c.y, c.z, 1.0f};
    // The base is fully opaque and goes in first, the layers follow in the order they were added.
    // The identity matrix is right because coversArea accepted nothing else.
    batchFor(whiteTexture).addRect(identity, 0.0f, 0.0f, area.x, area.y, 0.5f, 0.5f, 0.5f, 0.5f, base, base);
    for (int k = 0; k < run.layerCount(); ++k) {
        const BackgroundRun::Layer& layer = run.layer(k);
        // The batch is asked for again for each layer, since layers with different textures cannot
        // share one and batchFor draws the earlier one first.
        batchFor(layer.texture)
            .addRect(identity, 0.0f, 0.0f, area.x, area.y, layer.u0, layer.v0, layer.u1, layer.v1,
                     layer.rgba.data(), layer.rgba.data());
    }
}

template <class Record, class Uniforms>
int GLDrawerBase<Record, Uniforms>::mergeableLayers() const {
    // No merging by default: a drawer that can draw several layers at once raises this limit and
    // provides drawMergedBackground to go with it.
    return 0;
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::layerMergeable(const BackgroundRun::Layer&) const {
    return true;
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::drawMergedBackground(const BackgroundRun&) {
    return false;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::clearWindowTo(const ThreeFloats& colour) {
    glClearColor(colour.x, colour.y, colour.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Black is put back for the next beginFrame, which would otherwise clear the window to this
    // colour.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    windowUntouched = false;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::createWhiteTexture() {
    // Made once; a later call keeps the texture, which fills, gradients and background bases all
    // draw with.
    if (whiteTexture) return;
    const unsigned char white[4] = {255, 255, 255, 255};
    whiteTexture = TextureUpload::createPlainTexture(white, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::createTexture(unsigned char* pixels, int width, int height,
                                                   const std::wstring& name) {
    flushBatch();
    Record record;
    bool made = TextureUpload::uploadImage(pixels, width, height, record);
    // The upload changed GL's texture binding, so the remembered one no longer holds, whether or
    // not a texture was made.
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

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::createAtlasTextures(unsigned char* pixels, int width, int height,
                                                         const TextureAtlas& atlas) {
    flushBatch();
    TextureRecord whole;
    const bool made = TextureUpload::uploadImage(pixels, width, height, whole);
    boundTexture = 0;
    if (!made) return;
    std::vector<Record> records;
    for (int k = 0; k < atlas.regionCount && atlas.regions; ++k) {
        Record record;
        // Only the part shared by both record types is assigned. Whatever a drawer's own record
        // type adds keeps its defaults until regionsMade fills it.
        static_cast<TextureRecord&>(record) = TextureUpload::regionRecord(whole, atlas.regions[k]);
        records.push_back(record);
    }
    // Called before the records enter the table, with all regions together, so a drawer can
    // prepare them in one go and the copies entered below carry its changes.
    regionsMade(records);
    int entered = 0;
    for (std::size_t k = 0; k < records.size(); ++k)
        if (textures.emplace(atlas.regions[k].name, records[k]).second) ++entered;
    if (entered == 0) {
        // No region names the texture (none given, or every name taken): nothing could
        // ever draw or delete it, so it goes now with whatever the drawer made for it.
        GLuint texture = whole.texture;
        glDeleteTextures(1, &texture);
        recordsRemoved(0, records);
    }
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::deleteTexture(const std::wstring& name) {
    auto found = textures.find(name);
    if (found == textures.end()) return;
    // A texture is shared by all regions cut from it, so deleting one name removes the whole page:
    // deleting one banner of an atlas takes its other banners along. A record without a texture
    // goes alone, below.
    if (found->second.texture != 0) {
        deletePage(found->second.texture);
        return;
    }
    flushBatch();
    const std::vector<Record> removed{found->second};
    textures.erase(found);
    recordsRemoved(0, removed);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::deletePage(std::uint32_t texture) {
    if (texture == 0) return;
    // Collected quads may still sample this texture, so they are drawn while it exists.
    flushBatch();
    std::vector<Record> removed;
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.texture == texture) {
            removed.push_back(it->second);
            // erase returns the entry after the removed one, so the loop steps forward only when
            // nothing was removed.
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
    if (boundTexture == texture) boundTexture = 0;
    // GL may hand the same number to a later texture that does not repeat. A leftover entry would
    // make drawTiled skip setting its wrap mode.
    repeatingTextures.erase(texture);
    recordsRemoved(texture, removed);
}

template <class Record, class Uniforms>
bool GLDrawerBase<Record, Uniforms>::createShaderProgram(const std::wstring& vertexSource,
                                                         const std::wstring& fragmentSource,
                                                         const std::wstring& name) {
    // The drawer must offer programs and the entry points must be loaded, as linkProgram calls
    // them unchecked.
    if (!supports(DrawerFeature::ShaderPrograms) || !gl.programsAvailable()) return false;
    const std::uint32_t program = gl.linkProgram(toUtf8(vertexSource).c_str(), toUtf8(fragmentSource).c_str(),
                                                 Uniforms::attributes, toUtf8(name));
    if (program == 0) return false;
    // A program replacing the current one is selected again, with its own uniforms.
    if (programs.enter(gl, name, program)) useShaderProgram(name);
    return true;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::registerUniform(const std::wstring& uniformName) {
    programs.registerUniform(gl, uniformName);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::deleteShaderProgram(const std::wstring& name) {
    // Quads collected under the current program must be drawn while it exists. Deleting another
    // program leaves the batch alone.
    if (!name.empty() && programs.currentName() == name) flushBatch();
    if (!programs.remove(gl, name)) return;
    // The current program went: nothing is current any more.
    if (gl.programsAvailable()) gl.useProgram(0);
    programChanged();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::useShaderProgram(const std::wstring& name) {
    flushBatch();
    windowUntouched = false;
    // Drawing goes on with the drawer's own program when the name is unknown.
    if (!programs.select(name.empty() ? ownProgram : name, ownProgram)) reportUnknown("shader program", name);
    if (gl.programsAvailable()) gl.useProgram(programs.current().program);
    programChanged();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::setUniform(const std::wstring& uniformName, float value) {
    // A uniform has to be registered first; for other names the value is dropped, and the batch is
    // not disturbed.
    const int* location = programs.registered(uniformName);
    if (!location || !gl.programsAvailable()) return;
    // Collected quads belong to the old value, so they are drawn before it changes. GL writes a
    // uniform into the program in use, which is why the current program is restored here too.
    perDraw();
    gl.uniform1f(*location, value);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::loadFont(const std::wstring& fileName, float pixelSize,
                                              const std::wstring& fontName) {
    // A font name in use keeps its font, whatever file or size is asked for now.
    if (fonts.find(fontName) != fonts.end()) return;
    FontEntry& entry = fonts[fontName];
    if (!FontPages::open(entry, fontCreator, fileName, pixelSize, fontName)) {
        // The entry was made before opening so that it could be filled in place. It is taken out
        // again on failure, so a later call can retry the name.
        fonts.erase(fontName);
        return;
    }
    FontAtlas& atlas = *entry.atlas;
    createAtlasTextures(FontPages::takeFirstPage(atlas), atlas.side(), atlas.side(), atlas);
    // The page's texture number is learned from the record of its first region. If the upload
    // failed there may be no record, and 0 is stored, which deletePage ignores.
    TextureRecord* first = findTexture(atlas.regions[0].name);
    entry.currentPage = first ? first->texture : 0;
    entry.pages.push_back(entry.currentPage);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::unloadFont(const std::wstring& fontName) {
    auto found = fonts.find(fontName);
    if (found == fonts.end()) return;
    // The smaller rendering has pages of its own that are not in the font's list, so they go
    // before the entry is erased.
    if (found->second.reduced) dropReducedFont(found->second);
    for (std::uint32_t page : found->second.pages) deletePage(page);
    fonts.erase(found);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::textPagesChanged() {}

template <class Record, class Uniforms>
float GLDrawerBase<Record, Uniforms>::reducedPixelSize(float pixelSize) const {
    // No scale can be worked out before the geometry is set, and 0 means that the font's own
    // glyphs are used.
    if (geometry.virtualArea.x <= 0.0f || geometry.viewport.width <= 0.0f) return 0.0f;
    const float scale = geometry.viewport.width / geometry.virtualArea.x;
    if (scale >= reducedTextBelowScale) return 0.0f;
    // With an area 1920 units wide shown 480 pixels wide, the scale is 0.25 and a 40-pixel font
    // asks for 10 pixels, if the scale is under the limit and 10 is not under the minimum.
    // Rounding to whole pixels keeps small resizes from asking for a new size each time.
    const float reduced = std::max(std::round(pixelSize * scale), smallestReducedPixels);
    // The minimum can lift the size to the font's own or beyond; a second rendering would gain
    // nothing then.
    return reduced < pixelSize ? reduced : 0.0f;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::openReducedFont(FontEntry& font, const std::wstring& fontName,
                                                     float pixelSize) {
    flushBatch();
    font.reduced = std::make_unique<FontEntry>();
    FontEntry& reduced = *font.reduced;
    const bool opened =
        FontPages::open(reduced, fontCreator, font.fileName, pixelSize, reducedFontNames + fontName, true);
    // The size is stored even when opening failed. glyphRecordsFor then finds a reduced font of
    // the wanted size without pages, uses the own glyphs and does not try the file again for every
    // text.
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

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::dropReducedFont(FontEntry& font) {
    for (std::uint32_t page : font.reduced->pages) deletePage(page);
    font.reduced.reset();
    textPagesChanged();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::addStandIn(FontEntry& font, const PlacedGlyph& glyph) {
    glyphName.assign(reducedGlyphNames);
    glyphName += glyph.regionName;
    if (textures.find(glyphName) != textures.end()) return;
    const auto own = textures.find(glyph.regionName);
    const auto ownInfo = font.glyphs.find(glyph.character);
    if (own == textures.end() || ownInfo == font.glyphs.end()) return;  // nothing to stand in for
    FontEntry& reduced = *font.reduced;
    auto info = reduced.glyphs.find(glyph.character);
    if (info == reduced.glyphs.end()) {
        // The new glyph is written into a page that collected quads may be using.
        flushBatch();
        std::wstring regionName;
        Record record;
        const bool added = FontPages::addGlyph(reduced, glyph.character, reduced.glyphs, regionName, record);
        boundTexture = 0;
        if (added) {
            auto [entry, entered] = textures.emplace(regionName, record);
            if (entered) recordAdded(entry->second, GL_DYNAMIC_DRAW);
        }
        // Looked up again because the glyph may have been entered just now. If the reduced font
        // has no such character the result is still the end, which leads to the second branch
        // below.
        info = reduced.glyphs.find(glyph.character);
    }
    Record standIn;
    TextureRecord& r = standIn;
    r = own->second;
    // Example: a font of 40 pixels reduced to 10 gives k = 0.25, so one texel of the reduced page
    // covers 1 / k = 4 units of the full-size glyph.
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
        // With k = 0.25, an own left of 6 and a reduced left of 1, the offset is 0.25 * 6 - 1 - 1
        // = -0.5 texels, so the window begins half a texel before the small picture. The
        // difference makes up for the whole-pixel rounding of the small font's bearings.
        r.texLeft = small.texLeft + (k * ownInfo->second.left - info->second.left - 1.0f) / side;
        r.texTop = small.texTop + (info->second.top - k * ownInfo->second.top - 1.0f) / side;
        // For an own width of 40 and k = 0.25 the window is 10 + 2 = 12 texels wide and the quad
        // below becomes 40 + 8 = 48 units, so a texel still covers 4 units.
        r.texWidth = (k * own->second.width + 2.0f) / side;
        r.texHeight = (k * own->second.height + 2.0f) / side;
        r.width += 2.0f / k;
        r.height += 2.0f / k;
    } else {
        // A character the reduced font lacks keeps its own picture, moved by the margin.
        const float acrossPerUnit = r.width > 0.0f ? r.texWidth / r.width : 0.0f;
        const float downPerUnit = r.height > 0.0f ? r.texHeight / r.height : 0.0f;
        // The margin is the same 1 / k units as in the other branch, so drawGlyphs can shift both
        // kinds by one amount. A quad of 40 units grows to 48 and its texture window by the same
        // share, so the picture keeps its size.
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

template <class Record, class Uniforms>
typename GLDrawerBase<Record, Uniforms>::GlyphRecords GLDrawerBase<Record, Uniforms>::glyphRecordsFor(
    FontEntry& font, const std::wstring& fontName, const TextLayout& layout) {
    static const std::wstring ownGlyphs;
    const float wanted = reducedPixelSize(font.pixelSize);
    // A resize can change the wanted size or make it 0; either way the old rendering no longer
    // fits and is dropped before anything else is decided.
    if (font.reduced && font.reduced->pixelSize != wanted) dropReducedFont(font);
    if (wanted == 0.0f) return GlyphRecords{&ownGlyphs, 0.0f};
    if (!font.reduced) openReducedFont(font, fontName, wanted);
    // The reduced font could not be opened, or its first page gave no texture: the text falls back
    // to the own glyphs.
    if (font.reduced->pages.empty()) return GlyphRecords{&ownGlyphs, 0.0f};
    for (const PlacedGlyph& glyph : layout) addStandIn(font, glyph);
    // One texel of the reduced page in game units.
    return GlyphRecords{&reducedGlyphNames, font.pixelSize / wanted};
}

template <class Record, class Uniforms>
GlyphMap::iterator GLDrawerBase<Record, Uniforms>::glyphMissing(wchar_t character, GlyphMap& glyphs,
                                                                const std::wstring& fontName) {
    // Answers for a character the layout did not find in the font's metrics. The end of the map,
    // returned for an unknown font or a character the font lacks, tells the caller there is no
    // glyph.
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

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::beginFrame() {
    // Quads left over from before are drawn ahead of the clear, so they cannot turn up in the new
    // frame.
    flushBatch();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set after the clear: from here until the first draw, an opaque fill of the whole window may
    // be done as a clear.
    windowUntouched = true;
    modelview.loadIdentity();
    frameBegun();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::endFrame() {
    flushBatch();
    // The next frame binds its first texture afresh instead of relying on a binding from this one.
    boundTexture = 0;
    modelview.clearSaved();
    frameEnded();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::readScreenPixels(std::vector<unsigned char>& out) {
    // Collected quads are not on the screen yet; without the flush they would be missing from the
    // picture.
    flushBatch();
    glFinish();
    int width = static_cast<int>(geometry.window.x);
    int height = static_cast<int>(geometry.window.y);
    if (width <= 0 || height <= 0) {
        out.clear();
        return;
    }
    // Three bytes a pixel: 800 by 600 needs 1,440,000. The cast comes first so that the product is
    // worked out in size_t and not in int.
    out.resize(static_cast<std::size_t>(width) * height * 3);
    // Rows are packed without padding. At GL's default alignment of 4 a row of 3 pixels would take
    // 12 bytes instead of 9 and overrun the buffer. GL delivers the bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::setBlendMode(Blending mode) {
    flushBatch();
    blendModeSet = mode;
    if (mode == Blending::Normal || mode == Blending::Additive) {
        glBlendFunc(GL_SRC_ALPHA, mode == Blending::Normal ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        // A registered mode may have left another blend equation in place, so adding is set again.
        // The function is missing in old contexts, hence the test.
        if (glBlendEquation) glBlendEquation(GL_FUNC_ADD);
        return;
    }
    auto found = blendModes.find(mode);
    if (found != blendModes.end() && found->second) found->second->apply();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::registerBlendMode(Blending id, BlendMode* mode) {
    // The first mode registered under an id stays; a second one does not replace it.
    blendModes.emplace(id, mode);
}

template <class Record, class Uniforms>
Record* GLDrawerBase<Record, Uniforms>::lineTexture(const std::wstring& name) {
    auto found = textures.find(name);
    // The default line steps in for an unknown name. A known record that cannot be drawn gives
    // null instead, and drawLine then draws nothing.
    if (found == textures.end()) found = textures.find(defaultLineName);
    if (found == textures.end() || !drawable(found->second)) return nullptr;
    return &found->second;
}

template <class Record, class Uniforms>
TextureRecord* GLDrawerBase<Record, Uniforms>::findTexture(const std::wstring& name) {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : &found->second;
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawGlyphs(const TextLayout& layout, const GlyphRecords& records,
                                                const TwoFloats& pos, float scale, const ThreeFloats& colour,
                                                float alpha) {
    const TwoFloats origin = pos - TwoFloats(records.margin * scale, records.margin * scale);
    for (const PlacedGlyph& glyph : layout) {
        const std::wstring* name = &glyph.regionName;
        if (!records.prefix->empty()) {
            // The name is put together in a member string, so its memory is reused from glyph to
            // glyph.
            glyphName.assign(*records.prefix);
            glyphName += glyph.regionName;
            name = &glyphName;
        }
        drawSprite(*name, origin + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale), colour, alpha);
    }
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawText(const std::wstring& text, const std::wstring& fontName,
                                              const TwoFloats& pos, float maxWidth, TextAlignment alignment,
                                              float scale, const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) return reportUnknown("font", fontName);
    ownLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawGlyphs(ownLayout, glyphRecordsFor(font->second, fontName, ownLayout), pos, scale, colour, alpha);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::addRecordQuad(QuadBatch& batch, const MatrixStack::Matrix& matrix,
                                                   const TextureRecord& r, const float rgba[4]) {
    batch.addRect(Affine2D::fromColumnMajor(matrix), 0.0f, 0.0f, r.width, r.height, r.texLeft, r.texTop,
                  r.texLeft + r.texWidth, r.texTop + r.texHeight, rgba, rgba);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawSprite(const std::wstring& name, const TwoFloats& pos,
                                                const TwoFloats& scale, const ThreeFloats& colour,
                                                float alpha) {
    const Record& record = lookUp(name);
    // This also covers an unknown name, when the record looked up has nothing to draw.
    if (!drawable(record)) return;
    if (batchable()) {
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        addRecordQuad(batchFor(record.texture),
                      modelview.placed(pos.x, pos.y, 0.0f, 0.0f, 0.0f, scale.x, scale.y), record, rgba);
        return;
    }
    // Outside the batch the quads collected so far go first, then this sprite is drawn at once.
    perDraw();
    drawSpriteAlone(record, pos, scale, colour, alpha);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawSpriteRotated(const std::wstring& name, const TwoFloats& pos,
                                                       float angle, const TwoFloats& pivot,
                                                       const TwoFloats& scale, const ThreeFloats& colour,
                                                       float alpha) {
    const Record& record = lookUp(name);
    if (!drawable(record)) return;
    if (batchable()) {
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        // The same path as drawSprite, with the angle and pivot worked into the matrix, so rotated
        // and upright sprites of one texture share a batch.
        addRecordQuad(batchFor(record.texture),
                      modelview.placed(pos.x, pos.y, angle, pivot.x, pivot.y, scale.x, scale.y), record,
                      rgba);
        return;
    }
    perDraw();
    drawRotatedAlone(record, pos, angle, pivot, scale, colour, alpha);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawSpritePart(const std::wstring& name, const TwoFloats& pos,
                                                    const TwoFloats& offset, const TwoFloats& fraction,
                                                    const TwoFloats& scale, const ThreeFloats& colour,
                                                    float alpha) {
    const Record& record = lookUp(name);
    // The record's own quad is not used for a part, so the test asks for a texture and for general
    // quads instead of drawable.
    if (record.texture == 0 || !quadsReady()) return;
    PartWindow part;
    // Offset and fraction are shares of the region, not of the whole texture. A region from 0.5,
    // 0.25 wide, with offset 0.5 and fraction 0.5 gives left = 0.625 and right = 0.75.
    part.left = record.texLeft + record.texWidth * offset.x;
    part.top = record.texTop + record.texHeight * offset.y;
    part.right = part.left + record.texWidth * fraction.x;
    part.bottom = part.top + record.texHeight * fraction.y;
    part.fraction = fraction;
    if (batchable()) {
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        const MatrixStack::Matrix m =
            modelview.placed(pos.x, pos.y, 0.0f, 0.0f, 0.0f, scale.x * record.width * fraction.x,
                             scale.y * record.height * fraction.y);
        batchFor(record.texture)
            .addRect(Affine2D::fromColumnMajor(m), 0.0f, 0.0f, 1.0f, 1.0f, part.left, part.top, part.right,
                     part.bottom, rgba, rgba);
        return;
    }
    perDraw();
    drawPartAlone(record, pos, part, scale, colour, alpha);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawTiled(const std::wstring& name, const TwoFloats& pos,
                                               const TwoFloats& size, const TwoFloats& textureOrigin,
                                               const TwoFloats& textureSize, const ThreeFloats& colour,
                                               float alpha) {
    const Record& record = lookUp(name);
    // Tiling uses the whole texture and ignores the record's region, because GL's repeat wraps at
    // the texture's edges and not at a region's.
    if (record.texture == 0 || !quadsReady()) return;
    if (!batchable()) {
        perDraw();
        drawTiledAlone(record, pos, size, textureOrigin, textureSize, colour, alpha);
        return;
    }
    // A cover of the whole area on top of a background run is merged into it; other rectangles go
    // on below as normal quads.
    if (collectTiled(record.texture, pos, size, textureOrigin, textureSize, colour, alpha,
                     modelview.current()))
        return;
    if (repeatingTextures.find(record.texture) == repeatingTextures.end()) {
        // The wrap mode changes on the texture itself, under quads collected before.
        flushBatch();
        makeRepeating(record.texture);
    }
    const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
    const MatrixStack::Matrix m = modelview.placed(pos.x, pos.y, 0.0f, 0.0f, 0.0f, size.x, size.y);
    // A texture size of 3 repeats the picture three times across the rectangle, as coordinates
    // beyond 1 wrap around.
    const TwoFloats end = textureOrigin + textureSize;
    batchFor(record.texture)
        .addRect(Affine2D::fromColumnMajor(m), 0.0f, 0.0f, 1.0f, 1.0f, textureOrigin.x, textureOrigin.y,
                 end.x, end.y, rgba, rgba);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::drawLine(const std::wstring& textureName, const TwoFloats& from,
                                              const TwoFloats& to, const ThreeFloats& colour, float alpha) {
    const TwoFloats d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line without length has no direction, so it is dropped before anything is drawn or
    // flushed.
    if (length <= 0.0f) return;
    const Record* record = lineTexture(textureName);
    if (!record) return;
    if (batchable()) {
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        batchLine(batchFor(record->texture), *record, from, to, length, rgba);
        return;
    }
    perDraw();
    drawLineAlone(*record, from, to, colour, alpha);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::fillRect(const TwoFloats& pos, const TwoFloats& size,
                                              const ThreeFloats& colour, float alpha) {
    if (!quadsReady()) return;
    if (!batchable()) {
        perDraw();
        fillAlone(pos, size, colour, alpha);
        return;
    }
    // A full cover of the area is held back as part of a background run and nothing is drawn yet;
    // it comes out when something else is drawn or the batch is flushed.
    if (collectFill(pos, size, colour, alpha, modelview.current())) return;
    // Reached by full covers when background merging is switched off: an opaque one on an
    // untouched window is still done as a clear.
    if (batch.empty() && coversUntouchedWindow(pos, size, alpha, modelview.current())) {
        clearWindowTo(colour);
        return;
    }
    const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
    const MatrixStack::Matrix m = modelview.placed(pos.x, pos.y, 0.0f, 0.0f, 0.0f, size.x, size.y);
    batchFor(whiteTexture)
        .addRect(Affine2D::fromColumnMajor(m), 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, rgba, rgba);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::fillRectGradient(const TwoFloats& pos, const TwoFloats& size,
                                                      const ThreeFloats& topColour,
                                                      const ThreeFloats& bottomColour, float topAlpha,
                                                      float bottomAlpha) {
    if (!quadsReady()) return;
    // The top colour goes to the upper edge and the bottom colour to the lower one; GL blends
    // between them across the quad.
    const float top[4] = {topColour.x, topColour.y, topColour.z, topAlpha};
    const float bottom[4] = {bottomColour.x, bottomColour.y, bottomColour.z, bottomAlpha};
    if (!batchable()) {
        perDraw();
        fillGradientAlone(pos, size, top, bottom);
        return;
    }
    const MatrixStack::Matrix m = modelview.placed(pos.x, pos.y, 0.0f, 0.0f, 0.0f, size.x, size.y);
    batchFor(whiteTexture)
        .addRect(Affine2D::fromColumnMajor(m), 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, top, bottom);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::setSubViewport(const TwoFloats& pos, const TwoFloats& size) {
    // Quads collected for the old viewport and projection are drawn before either changes.
    perDraw();
    subViewportSet = true;
    applyViewport(geometry.subViewport(pos, size));
    // The projection spans as many units as the rectangle has, so drawing keeps its scale inside
    // it.
    projectArea(size.x, size.y);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::showAreaIn(const TwoFloats& pos, const TwoFloats& size, const TwoFloats& area) {
    perDraw();
    subViewportSet = true;
    applyViewport(geometry.subViewport(pos, size));
    // Unlike setSubViewport, the projection spans a chosen area: an area 800 wide shown in a
    // rectangle 400 wide appears at half size.
    projectArea(area.x, area.y);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::resetViewport() {
    perDraw();
    // Background runs are allowed again, as a full cover now means the whole game area once more.
    subViewportSet = false;
    applyViewport(geometry.viewport);
    projectArea(geometry.virtualArea.x, geometry.virtualArea.y);
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::beginRenderToImage() {
    if (!frameBuffer) return;
    // What was collected for the window has to reach it before the frame buffer is switched. This
    // also ends the untouched state, so a fill inside the image is not turned into a window clear.
    perDraw();
    renderImageBound = true;
    gl.bindFramebuffer(frameBuffer);
    // The viewport is the image's own size, with none of the window's scaling or borders.
    glViewport(0, 0, static_cast<int>(geometry.virtualArea.x), static_cast<int>(geometry.virtualArea.y));
    projectRenderImage();
}

template <class Record, class Uniforms>
void GLDrawerBase<Record, Uniforms>::endRenderToImage() {
    if (!frameBuffer) return;
    // Quads collected for the image are drawn while it is still bound; after the switch they would
    // land in the window.
    perDraw();
    renderImageBound = false;
    gl.bindFramebuffer(0);
    // Brings back the window's viewport and projection, and also drops a sub-viewport set before
    // or during the drawing to the image.
    resetViewport();
}

template <class Record, class Uniforms>
std::wstring GLDrawerBase<Record, Uniforms>::renderImageName() {
    return frameBufferImageName;
}

template <class Record, class Uniforms>
TwoFloats GLDrawerBase<Record, Uniforms>::segmentNormal(const TwoFloats& p, const TwoFloats& q) {
    // The direction turned by a quarter: from (0, 0) to (10, 0) it is (0, -10), which is divided
    // by its length to (0, -1). Two equal points have no direction and give a default TwoFloats
    // instead of a division by zero.
    TwoFloats n(q.y - p.y, -(q.x - p.x));
    float length = std::sqrt(n.x * n.x + n.y * n.y);
    return length > 0.0f ? n / length : TwoFloats();
}

// The method bodies live in this source file, so other files can link only against the two
// versions made here. A further record type needs a line of its own and a matching drawable above,
// which must stay ahead of these lines.
template class GLDrawerBase<TextureRecord, GLImmediateProgramUniforms>;
template class GLDrawerBase<GLESTextureRecord, GLESProgramUniforms>;
