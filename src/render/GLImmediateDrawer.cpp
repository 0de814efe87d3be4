// GLImmediateDrawer: fixed-function drawing with GL's matrix stacks and vertex-by-vertex
// quads.
#include "render/GLImmediateDrawer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "atlas/TextureAtlas.h"
#include "frame/TextEncoding.h"
#include "render/GLErrors.h"
#include "render/GLExtensionLoader.h"
#include "render/TextureUpload.h"

// GL takes angles in degrees.
static constexpr float degreesPerRadian = 57.295776f;
// Half the width of the band drawLine draws, in game units.
static constexpr float lineHalfWidthUnits = 4.0f;

// Drawing is batched while no program is current; the batch needs nothing made first.
GLImmediateDrawer::GLImmediateDrawer() : GLDrawerBase(GLCalls::extensions(), L"") {
    batchReady = true;
}

GLImmediateDrawer::~GLImmediateDrawer() = default;

void GLImmediateDrawer::initialise(int windowWidth, int windowHeight, const GameArea& area) {
    startInitialise(windowWidth, windowHeight, area);

    if (loaderReady) createRenderImage();
    projectArea(geometry.virtualArea.x, geometry.virtualArea.y);
    glLoadIdentity();

    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    // The merged background pass chains texture units with combiners reading other units'
    // textures: OpenGL 1.4 (or 1.3 with the crossbar extension) and at least two units.
    combinerUnits = 0;
    if (loaderReady && glActiveTexture && glClientActiveTexture &&
        (GLExtensionLoader::versionAtLeast(1, 4) ||
         (GLExtensionLoader::versionAtLeast(1, 3) &&
          GLExtensionLoader::hasExtension("GL_ARB_texture_env_crossbar")))) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        if (units >= 2) combinerUnits = units;
    }

    // The batch's vertices and its shared index list in buffer objects where OpenGL 1.5
    // offers them; client memory where not.
    if (loaderReady && glGenBuffers && glBindBuffer && glBufferData &&
        GLExtensionLoader::versionAtLeast(1, 5) && !batchVertexBuffer) {
        GLuint buffers[2] = {0, 0};
        glGenBuffers(2, buffers);
        batchVertexBuffer = buffers[0];
        batchIndexBuffer = buffers[1];
        const std::vector<std::uint16_t>& indices = QuadBatch::quadIndices();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    createDefaultLine();
    createWhiteTexture();
    GLErrors::check("GLImmediateDrawer::initialise");
}

void GLImmediateDrawer::frameBegun() {
    glLoadIdentity();
}

void GLImmediateDrawer::drawBatch() {
    // Colour quads need no texture: texturing is off while they are drawn.
    const bool untextured = batch.texture() == whiteTexture;
    if (untextured)
        glDisable(GL_TEXTURE_2D);
    else
        bindTexture(batch.texture(), true);
    // The positions are transformed already.
    glPushMatrix();
    glLoadIdentity();
    const GLsizei stride = sizeof(QuadBatch::Vertex);
    const QuadBatch::Vertex* first = batch.data();
    const char* base = reinterpret_cast<const char*>(first);
    const void* indices = QuadBatch::quadIndices().data();
    if (batchVertexBuffer) {
        // From buffer objects the driver takes the vertices as they are, without first
        // scanning the indices for the range of client memory they read.
        glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.bytes()), first, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer);
        base = nullptr;
        indices = nullptr;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, base + offsetof(QuadBatch::Vertex, x));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(QuadBatch::Vertex, u));
    glColorPointer(4, GL_FLOAT, stride, base + offsetof(QuadBatch::Vertex, r));
    glDrawElements(GL_TRIANGLES, batch.quadCount() * 6, GL_UNSIGNED_SHORT, indices);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (batchVertexBuffer) {
        // Every other draw of this drawer reads client memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glPopMatrix();
    if (untextured) glEnable(GL_TEXTURE_2D);
}

void GLImmediateDrawer::frameEnded() {
    GLErrors::check("GLImmediateDrawer::endFrame");
}

// Returns true only when it really bound, which drawTiled uses to decide about the wrap mode. A
// cached 0 means no texture is known to be bound, so callers turn away records without a texture
// before they get here. On a cache hit the active unit is not selected either.
bool GLImmediateDrawer::bindTexture(std::uint32_t texture, bool selectUnit) {
    if (texture == boundTexture) return false;
    if (selectUnit && glActiveTexture) glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture = texture;
    return true;
}

void GLImmediateDrawer::prepareTextured(const ThreeFloats& colour, float alpha) {
    const int base = programs.current().standard.base;
    if (!programs.currentName().empty() && base >= 0) gl.uniform1i(base, 0);
    glColor4f(colour.x, colour.y, colour.z, alpha);
}

// On the fixed pipeline, texture 0 has no image and acts as if texturing were off, so the quads
// that follow show their plain colour although GL_TEXTURE_2D stays enabled.
void GLImmediateDrawer::unbindTexture() {
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
}

// Texture coordinates go to unit 0 through glTexCoord (the same as multitexturing's unit 0,
// and there on every GL version).

// One textured quad: corners (0, 0), (w, 0), (w, h), (0, h) with the given window.
static void sendQuad(float w, float h, float left, float top, float right, float bottom) {
    glBegin(GL_QUADS);
    glTexCoord2f(left, top);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(right, top);
    glVertex2f(w, 0.0f);
    glTexCoord2f(right, bottom);
    glVertex2f(w, h);
    glTexCoord2f(left, bottom);
    glVertex2f(0.0f, h);
    glEnd();
}

void GLImmediateDrawer::drawSpriteAlone(const TextureRecord& r, const TwoFloats& pos, const TwoFloats& scale,
                                        const ThreeFloats& colour, float alpha) {
    glPushMatrix();
    glTranslatef(pos.x, pos.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    bindTexture(r.texture, true);
    prepareTextured(colour, alpha);
    sendQuad(r.width, r.height, r.texLeft, r.texTop, r.texLeft + r.texWidth, r.texTop + r.texHeight);
    glPopMatrix();
}

void GLImmediateDrawer::drawRotatedAlone(const TextureRecord& r, const TwoFloats& pos, float angle,
                                         const TwoFloats& pivot, const TwoFloats& scale,
                                         const ThreeFloats& colour, float alpha) {
    TwoFloats centre = pivot * scale;
    glPushMatrix();
    glTranslatef(pos.x, pos.y, 0.0f);
    glTranslatef(centre.x, centre.y, 0.0f);
    glRotatef(angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
    glTranslatef(-centre.x, -centre.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    bindTexture(r.texture, true);
    prepareTextured(colour, alpha);
    sendQuad(r.width, r.height, r.texLeft, r.texTop, r.texLeft + r.texWidth, r.texTop + r.texHeight);
    glPopMatrix();
}

void GLImmediateDrawer::drawPartAlone(const TextureRecord& r, const TwoFloats& pos, const PartWindow& part,
                                      const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    glPushMatrix();
    glTranslatef(pos.x, pos.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    bindTexture(r.texture, true);
    prepareTextured(colour, alpha);
    sendQuad(r.width * part.fraction.x, r.height * part.fraction.y, part.left, part.top, part.right,
             part.bottom);
    glPopMatrix();
}

void GLImmediateDrawer::drawTiledAlone(const TextureRecord& r, const TwoFloats& pos, const TwoFloats& size,
                                       const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                                       const ThreeFloats& colour, float alpha) {
    const float ox = textureOrigin.x, oy = textureOrigin.y, sx = textureSize.x, sy = textureSize.y;
    repeatWhenTiled(r.texture, bindTexture(r.texture, true));
    prepareTextured(colour, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(ox, oy);
    glVertex2f(pos.x, pos.y);
    glTexCoord2f(ox + sx, oy);
    glVertex2f(pos.x + size.x, pos.y);
    glTexCoord2f(ox + sx, oy + sy);
    glVertex2f(pos.x + size.x, pos.y + size.y);
    glTexCoord2f(ox, oy + sy);
    glVertex2f(pos.x, pos.y + size.y);
    glEnd();
}

void GLImmediateDrawer::drawCachedText(const std::wstring& text, const std::wstring& fontName,
                                       TextLayout& layout, const TwoFloats& pos, float maxWidth,
                                       TextAlignment alignment, float scale, const ThreeFloats& colour,
                                       float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) return reportUnknown("font", fontName);
    // Laid out at the scale of the call that fills it; a kept layout keeps that scale.
    if (layout.empty()) layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, this);
    drawGlyphs(layout, glyphRecordsFor(font->second, fontName, layout), pos, scale, colour, alpha);
}

GLImmediateDrawer::LineCorners GLImmediateDrawer::lineCorners(const TwoFloats& from, const TwoFloats& to,
                                                              float length) {
    const TwoFloats d = to - from;
    const TwoFloats n = TwoFloats(-d.y, d.x) * (lineHalfWidthUnits / length);
    return {from + n, to + n, to - n, from - n};
}

// The whole texture: u across the band, v along it.
void GLImmediateDrawer::batchLine(QuadBatch& quads, const TextureRecord&, const TwoFloats& from,
                                  const TwoFloats& to, float length, const float rgba[4]) {
    const LineCorners k = lineCorners(from, to, length);
    const float x[4] = {k.a.x, k.b.x, k.c.x, k.e.x}, y[4] = {k.a.y, k.b.y, k.c.y, k.e.y};
    const float u[4] = {0.0f, 0.0f, 1.0f, 1.0f}, v[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float* const colours[4] = {rgba, rgba, rgba, rgba};
    quads.add(Affine2D::fromColumnMajor(modelview.current()), x, y, u, v, colours);
}

void GLImmediateDrawer::drawLineAlone(const TextureRecord& r, const TwoFloats& from, const TwoFloats& to,
                                      const ThreeFloats& colour, float alpha) {
    const TwoFloats d = to - from;
    const LineCorners k = lineCorners(from, to, std::sqrt(d.x * d.x + d.y * d.y));
    bindTexture(r.texture, false);
    prepareTextured(colour, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(k.a.x, k.a.y);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(k.b.x, k.b.y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(k.c.x, k.c.y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(k.e.x, k.e.y);
    glEnd();
}

void GLImmediateDrawer::drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                                   const std::vector<float>& halfWidths,
                                   const std::vector<ThreeFloats>& colours,
                                   const std::vector<float>& alphas) {
    // Points without a width, colour or opacity of their own take no part.
    std::size_t n = std::min({points.size(), halfWidths.size(), colours.size(), alphas.size()});
    if (n < 4) return;
    TextureRecord* r = lineTexture(textureName);
    if (!r) return;
    perDraw();
    bindTexture(r->texture, false);
    prepareTextured(colours[0], alphas[0]);
    TwoFloats previous = segmentNormal(points[0], points[1]);
    glBegin(GL_QUADS);
    for (std::size_t i = 1; i + 3 <= n; ++i) {
        TwoFloats next = segmentNormal(points[i + 1], points[i + 2]);
        float a = std::atan2(next.x - previous.x, next.y - previous.y);
        if (std::fabs(a) < 3.141592f) {
            const TwoFloats& p = points[i];
            const TwoFloats& q = points[i + 1];
            const ThreeFloats& cp = colours[i];
            const ThreeFloats& cq = colours[i + 1];
            TwoFloats v0 = p - previous * halfWidths[i], v3 = p + previous * halfWidths[i];
            TwoFloats v1 = q - next * halfWidths[i + 1], v2 = q + next * halfWidths[i + 1];
            glColor4f(cp.x, cp.y, cp.z, alphas[i]);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(v0.x, v0.y);
            glColor4f(cq.x, cq.y, cq.z, alphas[i + 1]);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(v1.x, v1.y);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(v2.x, v2.y);
            glColor4f(cp.x, cp.y, cp.z, alphas[i]);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(v3.x, v3.y);
        }
        previous = next;
    }
    glEnd();
}

void GLImmediateDrawer::fillAlone(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                                  float alpha) {
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    unbindTexture();
    glColor4f(colour.x, colour.y, colour.z, alpha);
    glBegin(GL_QUADS);
    glVertex2f(pos.x, pos.y);
    glVertex2f(pos.x + size.x, pos.y);
    glVertex2f(pos.x + size.x, pos.y + size.y);
    glVertex2f(pos.x, pos.y + size.y);
    glEnd();
}

void GLImmediateDrawer::fillGradientAlone(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                                          const float bottom[4]) {
    unbindTexture();
    glBegin(GL_QUADS);
    glColor4fv(top);
    glVertex2f(pos.x, pos.y);
    glVertex2f(pos.x + size.x, pos.y);
    glColor4fv(bottom);
    glVertex2f(pos.x + size.x, pos.y + size.y);
    glVertex2f(pos.x, pos.y + size.y);
    glEnd();
}

// Collected quads carry the transform they were drawn under, so moving it needs no flush.
void GLImmediateDrawer::translate(const TwoFloats& offset) {
    glTranslatef(offset.x, offset.y, 0.0f);
    modelview.translate(offset.x, offset.y, 0.0f);
}

void GLImmediateDrawer::rotateAbout(float angle, const TwoFloats& centre) {
    glTranslatef(centre.x, centre.y, 0.0f);
    glRotatef(angle * degreesPerRadian, 0.0f, 0.0f, 1.0f);
    glTranslatef(-centre.x, -centre.y, 0.0f);
    modelview.translate(centre.x, centre.y, 0.0f);
    modelview.rotate(-angle);
    modelview.translate(-centre.x, -centre.y, 0.0f);
}

void GLImmediateDrawer::projectArea(float width, float height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_MODELVIEW);
}

void GLImmediateDrawer::projectRenderImage() {
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y upwards, so that the image drawn back with drawSprite shows upright.
    gluOrtho2D(0.0, geometry.virtualArea.x, 0.0, geometry.virtualArea.y);
    glMatrixMode(GL_MODELVIEW);
}

// The merged background pass on the fixed pipeline. Units 0 to n (n layers) are chained:
// the colour passed along is the picture so far (the base colour enters as the primary
// colour), the opacity passed along is the next layer's blend factor. Unit u works out the
// factor of layer u (its texture's alpha times the layer's opacity, or the colour layer's
// opacity, through its constant colour) and blends layer u - 1 in by the factor handed to it
// (layer u - 1's texture read through the crossbar, or its colour as the constant); the last
// unit only blends. Tiled layers must be untinted: a combiner stage cannot also multiply.
int GLImmediateDrawer::mergeableLayers() const {
    // Into the render image the pass would leave a different opacity behind (the window's
    // opacity is never shown); there the layers stay separate passes.
    if (renderImageBound || combinerUnits < 2) return 0;
    // A chain needs one unit more than it has layers, so four units allow three layers, within the
    // limit of maxLayers.
    return std::min(combinerUnits - 1, BackgroundRun::maxLayers);
}

bool GLImmediateDrawer::layerMergeable(const BackgroundRun::Layer& layer) const {
    // Tint is compared exactly with 1, so even 0.99 keeps a tiled layer out of the pass. A colour
    // layer may have any colour, since it enters as the blending unit's constant.
    return !layer.tiled || (layer.rgba[0] == 1.0f && layer.rgba[1] == 1.0f && layer.rgba[2] == 1.0f);
}

// Expects at least one layer and no more than mergeableLayers allows. All units are set up first,
// then one quad over the game area is drawn, then the units are put back.
bool GLImmediateDrawer::drawMergedBackground(const BackgroundRun& run) {
    const int layers = run.layerCount();
    const TwoFloats& area = geometry.virtualArea;
    const float positions[8] = {0.0f, 0.0f, area.x, 0.0f, area.x, area.y, 0.0f, area.y};
    float coordinates[BackgroundRun::maxLayers][8];
    // With two layers there are three units: unit 0 passes the base colour and layer 0's factor,
    // unit 1 blends layer 0 and passes layer 1's factor, and unit 2 blends layer 1.
    for (int u = 0; u <= layers; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        const BackgroundRun::Layer* own = u < layers ? &run.layer(u) : nullptr;
        const BackgroundRun::Layer* blended = u > 0 ? &run.layer(u - 1) : nullptr;
        // A unit takes part only with texturing enabled and a complete texture bound, so the last
        // one gets the white texture although its combiner does not use the texel.
        glBindTexture(GL_TEXTURE_2D, own ? own->texture : whiteTexture);
        glEnable(GL_TEXTURE_2D);
        const float constant[4] = {blended ? blended->rgba[0] : 0.0f, blended ? blended->rgba[1] : 0.0f,
                                   blended ? blended->rgba[2] : 0.0f, own ? own->rgba[3] : 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        if (!blended) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        } else {
            // GL_INTERPOLATE gives source 0 * factor + source 1 * (1 - factor), the factor being
            // the alpha handed on by the unit before. A layer at 1.0 over a picture at 0.2 with
            // factor 0.25 gives 0.25 + 0.15 = 0.4.
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB,
                      blended->tiled ? static_cast<GLint>(GL_TEXTURE0 + (u - 1)) : GL_CONSTANT);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        }
        if (own && own->tiled) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_CONSTANT);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        }
        // The last unit has no layer and so no row of its own; the cap keeps the index inside the
        // array when layers equals maxLayers, and nothing is written through c then.
        float* c = coordinates[std::min(u, layers - 1)];
        if (own) {
            const float window[8] = {own->u0, own->v0, own->u1, own->v0, own->u1, own->v1, own->u0, own->v1};
            std::copy(window, window + 8, c);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // GL keeps just the pointer and reads the coordinates at glDrawArrays, so each layer
            // needs a row of its own that outlives this loop.
            glTexCoordPointer(2, GL_FLOAT, 0, c);
        } else {
            // The last unit reads only its white texel.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glMultiTexCoord2f(GL_TEXTURE0 + static_cast<GLenum>(u), 0.5f, 0.5f);
        }
    }
    const ThreeFloats& base = run.baseColour();
    glColor4f(base.x, base.y, base.z, 1.0f);
    glPushMatrix();
    // The corners already span the whole game area, so the current model transform must not move
    // them.
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    // The pass writes every pixel of the area with the blended result itself.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glEnable(GL_BLEND);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    // Back to one unit that modulates, as every other draw expects.
    for (int u = layers; u >= 0; --u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        if (u > 0) glDisable(GL_TEXTURE_2D);
    }
    // The loop above bound textures without bindTexture, so the cache is set to what unit 0 now
    // holds.
    boundTexture = run.layer(0).texture;
    return true;
}

bool GLImmediateDrawer::supports(DrawerFeature feature) {
    // There is no default case, so a compiler can warn when a new feature is not handled here; the
    // return below covers values outside the enumeration.
    switch (feature) {
        case DrawerFeature::ShaderPrograms:
            return gl.programsAvailable();
        case DrawerFeature::RenderImage:
        case DrawerFeature::VertexArrayObjects:
            return true;
    }
    return false;
}
