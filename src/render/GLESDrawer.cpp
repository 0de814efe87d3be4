// GLESDrawer: drawing through one GLSL 1.20 program, static per-texture quads and vertex
// array objects, with caches that skip unchanged GL state.
#include "render/GLESDrawer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "atlas/TextureAtlas.h"
#include "frame/TextEncoding.h"
#include "render/GLErrors.h"
#include "render/GLExtensionLoader.h"
#include "render/ShaderSources.h"
#include "render/TextureUpload.h"

// Draws sprites, text, lines, ribbons and rectangles in one of two ways. With batching on and the
// default program current, quads are transformed on the CPU and collected until flushBatch sends
// them in one indexed draw. Otherwise, and for kept text and ribbons, perDraw sends the batch and
// puts the current program back, and the operation sets uniforms and draws from a vertex array.
// Both ways share the modelview stack, the projection and the cached texture, vertex array and
// program, so code that changes GL directly must also correct the matching cache. initialise comes
// first, since it makes the shared arrays and batch programs.
static const std::wstring defaultShaderName = L"-default-shader-";

// The batch program: positions arrive transformed into game units, colour with opacity per
// vertex; untextured quads sample a white texel.
static const char* batchVertexSource =
    "#version 120\n"
    "attribute vec2 batchPosition;\n"
    "attribute vec2 batchTexCoords;\n"
    "attribute vec4 batchColour;\n"
    "uniform mat4 batchProjection;\n"
    "varying vec2 texCoords;\n"
    "varying vec4 colour;\n"
    "void main() {\n"
    "    texCoords = batchTexCoords;\n"
    "    colour = batchColour;\n"
    "    gl_Position = vec4(batchPosition, 0.0, 1.0) * batchProjection;\n"
    "}\n";
static const char* batchFragmentSource =
    "#version 120\n"
    "uniform sampler2D batchTexture;\n"
    "varying vec2 texCoords;\n"
    "varying vec4 colour;\n"
    "void main() {\n"
    "    gl_FragColor = colour * texture2D(batchTexture, texCoords);\n"
    "}\n";
// Colour quads (fillRect, fillRectGradient) batched on their own: the vertex colour alone.
static const char* batchColourFragmentSource =
    "#version 120\n"
    "varying vec2 texCoords;\n"
    "varying vec4 colour;\n"
    "void main() {\n"
    "    gl_FragColor = colour;\n"
    "}\n";

// Width of the band drawLine draws, in game units (the line image is this wide).
static constexpr float lineWidthUnits = 8.0f;

bool glesDrawerUsable() {
    if (!GLExtensionLoader::initialise()) return false;
    return GLExtensionLoader::versionAtLeast(2, 0) &&
           GLExtensionLoader::hasExtension("GL_ARB_vertex_array_object");
}

GLESDrawer::GLESDrawer() : GLDrawerBase(GLCalls::core(), defaultShaderName) {}

GLESDrawer::~GLESDrawer() = default;

// The four vertices (x, y, u, v) of a record's quad, as a triangle strip.
static void appendQuad(std::vector<float>& vertices, const TextureRecord& r) {
    // The order is top left, bottom left, top right, bottom right. A 64 by 32 record with texture
    // window left 0.5, top 0, width 0.25, height 0.5 gives (0, 0, 0.5, 0), (0, 32, 0.5, 0.5), (64,
    // 0, 0.75, 0) and (64, 32, 0.75, 0.5). The corner is at the origin; the place comes from the
    // modelview.
    float w = r.width, h = r.height, tl = r.texLeft, tt = r.texTop, tw = r.texWidth, th = r.texHeight;
    vertices.insert(vertices.end(),
                    {0, 0, tl, tt, 0, h, tl, tt + th, w, 0, tl + tw, tt, w, h, tl + tw, tt + th});
}

// Uploads quads from appendQuad into a new buffer and records their layout in a new vertex array:
// 16 bytes a vertex, position at byte 0 on attribute 0 and texture coordinates at byte 8 on
// attribute 1. The caller owns both names; recordsRemoved deletes them for records that entered
// the table.
void GLESDrawer::makeQuadBuffer(const std::vector<float>& vertices, std::uint32_t& vertexArray,
                                std::uint32_t& vertexBuffer, unsigned usage) {
    // Cleared before the early return, so that a failure leaves 0, which drawSprite takes as
    // having nothing to draw.
    vertexArray = 0;
    vertexBuffer = 0;
    // Without vertex arrays (a context this drawer was not chosen for) nothing gets a quad
    // and nothing is drawn.
    if (!glGenVertexArrays || !glGenBuffers) return;
    GLuint array = 0, buffer = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    // The array was bound without bindVertexArray, so the cache is set to match. Left stale, it
    // could make a later bindVertexArray skip a bind that is needed.
    glBindVertexArray(0);
    boundVertexArray = 0;
    vertexArray = array;
    vertexBuffer = buffer;
}

void GLESDrawer::recordAdded(GLESTextureRecord& record, unsigned bufferUsage) {
    std::vector<float> vertices;
    appendQuad(vertices, record);
    makeQuadBuffer(vertices, record.vertexArray, record.vertexBuffer, bufferUsage);
    record.firstVertex = 0;
}

// Kept text holds texture coordinates into the old glyph pages. With the cache emptied,
// drawCachedText builds the geometry again from the layout, which is still valid because layouts
// do not depend on the page size.
void GLESDrawer::textPagesChanged() {
    textCache.clear();
}

void GLESDrawer::recordsRemoved(std::uint32_t texture, const std::vector<GLESTextureRecord>& removed) {
    // Kept text drawn from that texture is rebuilt from its layout when next drawn.
    if (texture) textCache.forgetTexture(texture);
    // Regions of an atlas share one array and one buffer, so ten removed regions may name the same
    // pair ten times. The sets reduce that to one delete for each GL object.
    std::set<GLuint> vertexArrays, buffers;
    for (const GLESTextureRecord& record : removed) {
        if (record.vertexArray) vertexArrays.insert(record.vertexArray);
        if (record.vertexBuffer) buffers.insert(record.vertexBuffer);
    }
    for (GLuint array : vertexArrays) {
        glDeleteVertexArrays(1, &array);
        // Deleting the bound array makes GL fall back to array 0. The cache must follow, because
        // GL may give the same number to a new array, which bindVertexArray would then take for
        // already bound.
        if (boundVertexArray == array) boundVertexArray = 0;
    }
    for (GLuint buffer : buffers) glDeleteBuffers(1, &buffer);
}

void GLESDrawer::initialise(int windowWidth, int windowHeight, const GameArea& area) {
    startInitialise(windowWidth, windowHeight, area);
    if (!loaderReady) return;

    if (createShaderProgram(fromUtf8(defaultVertexShaderSource), fromUtf8(defaultFragmentShaderSource),
                            defaultShaderName))
        useShaderProgram(defaultShaderName);
    if (supports(DrawerFeature::VertexArrayObjects)) {
        createSharedArrays();
        createBatchObjects();
    }
    if (supports(DrawerFeature::RenderImage)) createRenderImage();
    projectArea(geometry.virtualArea.x, geometry.virtualArea.y);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    createDefaultLine();
    createWhiteTexture();
    GLErrors::check("GLESDrawer::initialise");
}

// Makes a vertex array (left bound) over two new buffers: the unit square's corners on
// attribute 0 (static) and the given per-corner values on the attribute (stream).
// ids receives the array, the position buffer and the value buffer.
static void makeUnitQuadArray(GLuint attribute, GLint components, const float* values, GLsizeiptr bytes,
                              GLuint ids[3]) {
    // Triangle strip order: top left, bottom left, top right, bottom right. Per-corner values,
    // here and in later stream uploads, must come in the same order.
    static const float unitPositions[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    glGenVertexArrays(1, &ids[0]);
    glBindVertexArray(ids[0]);
    // One call fills ids[1] and ids[2], the two slots after the array's.
    glGenBuffers(2, &ids[1]);
    glBindBuffer(GL_ARRAY_BUFFER, ids[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unitPositions), unitPositions, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, ids[2]);
    glBufferData(GL_ARRAY_BUFFER, bytes, values, GL_STREAM_DRAW);
    glEnableVertexAttribArray(attribute);
    // Values are tightly packed floats, so the stride is 16 bytes for four colour components and 8
    // for two texture coordinates.
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, components * 4, nullptr);
}

// Makes the three arrays that the per-draw path reuses for shapes without a stored quad. Positions
// on the unit square stay fixed and the modelview scales them, so a draw has to send only colours
// or texture coordinates. The draws test these names for 0, which is how they know that this never
// ran.
void GLESDrawer::createSharedArrays() {
    static const float blackColours[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float unitTexCoords[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    GLuint ids[3];

    // Colour quad: unit positions (static) and four RGBA colours (stream).
    makeUnitQuadArray(2, 4, blackColours, sizeof(blackColours), ids);
    colourQuadArray = ids[0];
    colourQuadPositions = ids[1];
    colourQuadColours = ids[2];

    // Textured unit quad: unit positions (static) and four texture coordinates (stream).
    makeUnitQuadArray(1, 2, unitTexCoords, sizeof(unitTexCoords), ids);
    unitQuadArray = ids[0];
    unitQuadPositions = ids[1];
    unitQuadTexCoords = ids[2];

    // Ribbon: interleaved position and colour (stream) and the texture-coordinate pattern.
    glGenVertexArrays(1, &ids[0]);
    glBindVertexArray(ids[0]);
    glGenBuffers(2, &ids[1]);
    ribbonArray = ids[0];
    ribbonVertexBuffer = ids[1];
    ribbonTexCoordBuffer = ids[2];
    // A ribbon vertex is 24 bytes: two position floats, then four colour floats from byte 8. The
    // pointers can be set before the buffers have storage, because the array remembers the
    // buffer's name and growRibbon may respecify its contents at will.
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(8));
    glBindBuffer(GL_ARRAY_BUFFER, ribbonTexCoordBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    // Emptied first so that growRibbon starts from no vertices and fills both buffers.
    ribbonVertices.clear();
    growRibbon(ribbonInitialVertices);

    glBindVertexArray(0);
    boundVertexArray = 0;
}

void GLESDrawer::createBatchObjects() {
    const std::vector<const char*> attributes = {"batchPosition", "batchTexCoords", "batchColour"};
    GLuint textured = gl.linkProgram(batchVertexSource, batchFragmentSource, attributes, "-batch-");
    GLuint untextured =
        gl.linkProgram(batchVertexSource, batchColourFragmentSource, attributes, "-batch-colour-");
    if (!textured || !untextured) {
        // Without the batch programs every draw takes the per-draw path.
        if (textured) glDeleteProgram(textured);
        if (untextured) glDeleteProgram(untextured);
        return;
    }
    batchPrograms[0].program = textured;
    batchPrograms[1].program = untextured;
    for (BatchProgram& p : batchPrograms) {
        p.projection = glGetUniformLocation(p.program, "batchProjection");
        p.projectionDirty = true;
    }
    glUseProgram(textured);
    glUniform1i(glGetUniformLocation(textured, "batchTexture"), 0);
    glUseProgram(programs.current().program);
    boundBatchProgram = nullptr;
    batchReady = true;

    GLuint ids[3];
    glGenVertexArrays(1, &ids[0]);
    glBindVertexArray(ids[0]);
    glGenBuffers(2, &ids[1]);
    batchArray = ids[0];
    batchVertexBuffer = ids[1];
    batchIndexBuffer = ids[2];
    const GLsizei stride = sizeof(QuadBatch::Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(QuadBatch::maxQuads) * 4 * stride, nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    const std::vector<std::uint16_t>& indices = QuadBatch::quadIndices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    boundVertexArray = 0;
}

bool GLESDrawer::quadsReady() const {
    return unitQuadArray != 0 && colourQuadArray != 0;
}

void GLESDrawer::drawBatch() {
    // Colour quads need no texture: their program fetches none.
    BatchProgram& program = batchPrograms[batch.texture() == whiteTexture ? 1 : 0];
    if (boundBatchProgram != &program) {
        glUseProgram(program.program);
        boundBatchProgram = &program;
    }
    if (program.projectionDirty) {
        glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection.data());
        program.projectionDirty = false;
    }
    bindVertexArray(batchArray);
    // Respecified with the new data every time: the driver gives the buffer fresh storage
    // instead of waiting for draws still reading the old one.
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.bytes()), batch.data(), GL_STREAM_DRAW);
    if (batch.texture() != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, batch.texture());
        boundTexture = batch.texture();
    }
    glDrawElements(GL_TRIANGLES, batch.quadCount() * 6, GL_UNSIGNED_SHORT, nullptr);
}

void GLESDrawer::restoreCurrentProgram() {
    if (!boundBatchProgram) return;
    glUseProgram(programs.current().program);
    boundBatchProgram = nullptr;
}

void GLESDrawer::programChanged() {
    boundBatchProgram = nullptr;
    // The new program's uniforms are unknown: colour, texture flag and modelview are set
    // again by the next draw.
    colourKnown = false;
    boundTexture = 0;
    modelviewDirty = true;
}

// Grows the ribbon's vertex list and buffers to hold the given number of vertices.
void GLESDrawer::growRibbon(int vertices) {
    int old = ribbonCapacity();
    if (vertices <= old) return;
    ribbonVertices.resize(static_cast<std::size_t>(vertices) * ribbonFloatsPerVertex);
    for (int i = old; i < vertices; ++i) {
        // Added vertices get a placeholder position and colour; drawRibbon overwrites those it
        // draws.
        float* v = &ribbonVertices[static_cast<std::size_t>(i) * ribbonFloatsPerVertex];
        v[0] = 0.0f, v[1] = 0.0f, v[2] = 1.0f, v[3] = 0.0f, v[4] = 0.0f, v[5] = 0.5f;
    }
    // Four vertices, that is two ribbon points, make one cycle. The first coordinate runs from 0
    // to 1 across the ribbon and the second alternates between 0 and 1 from point to point, so the
    // image runs forwards on one segment and backwards on the next, joining without a jump.
    static const float pattern[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    std::vector<float> texCoords(static_cast<std::size_t>(vertices) * 2);
    for (std::size_t i = 0; i < texCoords.size(); ++i) texCoords[i] = pattern[i % 8];
    glBindBuffer(GL_ARRAY_BUFFER, ribbonTexCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texCoords.size() * sizeof(float)), texCoords.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonVertices.size() * sizeof(float)),
                 ribbonVertices.data(), GL_STREAM_DRAW);
}

void GLESDrawer::regionsMade(std::vector<GLESTextureRecord>& records) {
    if (records.empty()) return;
    // All region quads in one buffer, region k at first vertex 4k.
    std::vector<float> vertices;
    for (std::size_t k = 0; k < records.size(); ++k) {
        records[k].firstVertex = static_cast<std::int32_t>(4 * k);
        appendQuad(vertices, records[k]);
    }
    std::uint32_t vertexArray = 0, vertexBuffer = 0;
    makeQuadBuffer(vertices, vertexArray, vertexBuffer, GL_STATIC_DRAW);
    for (GLESTextureRecord& record : records) {
        record.vertexArray = vertexArray;
        record.vertexBuffer = vertexBuffer;
    }
}

void GLESDrawer::frameBegun() {
    // With the batch program bound the current program's uniform is written when a per-draw
    // operation next needs it.
    if (boundBatchProgram)
        modelviewDirty = true;
    else
        uploadModelview();
}

void GLESDrawer::frameEnded() {
    textCache.endFrame();
    GLErrors::check("GLESDrawer::endFrame");
}

void GLESDrawer::projectArea(float width, float height) {
    setOrthographic(0.0f, width, height, 0.0f);
    uploadProjection();
}

void GLESDrawer::projectRenderImage() {
    modelview.loadIdentity();
    uploadModelview();
    projectArea(geometry.virtualArea.x, geometry.virtualArea.y);
}

void GLESDrawer::setOrthographic(float left, float right, float bottom, float top) {
    // Only marks the batch programs; the current program gets the matrix from a separate call to
    // uploadProjection.
    for (BatchProgram& p : batchPrograms) p.projectionDirty = true;
    // Stored row by row; the vertex shader multiplies the position by it from the right.
    projection = {2.0f / (right - left),
                  0,
                  0,
                  -(right + left) / (right - left),
                  0,
                  2.0f / (top - bottom),
                  0,
                  -(top + bottom) / (top - bottom),
                  0,
                  0,
                  1,
                  -0.0f,
                  0,
                  0,
                  0,
                  1};
}

void GLESDrawer::uploadProjection() {
    if (uniforms().projectionMatrix >= 0)
        glUniformMatrix4fv(uniforms().projectionMatrix, 1, GL_FALSE, projection.data());
}

void GLESDrawer::uploadModelview() {
    if (uniforms().modelviewMatrix >= 0)
        glUniformMatrix4fv(uniforms().modelviewMatrix, 1, GL_FALSE, modelview.data());
    modelviewDirty = false;
}

// The texture flag is written only when the texture changes. An operation that sets the flag to 0
// must therefore set it back to 1, or the next draw on the same texture would be untextured.
void GLESDrawer::bindTexture(std::uint32_t texture) {
    if (texture == boundTexture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    setTextureExists(1.0f);
    boundTexture = texture;
}

void GLESDrawer::bindVertexArray(std::uint32_t vertexArray) {
    if (vertexArray == boundVertexArray) return;
    glBindVertexArray(vertexArray);
    boundVertexArray = vertexArray;
}

void GLESDrawer::setColour(float r, float g, float b, float a) {
    if (colourKnown && colourSet[0] == r && colourSet[1] == g && colourSet[2] == b && colourSet[3] == a)
        return;
    if (uniforms().colour >= 0) glUniform4f(uniforms().colour, r, g, b, a);
    colourSet = {r, g, b, a};
    colourKnown = true;
}

void GLESDrawer::setTextureExists(float value) {
    if (uniforms().textureExists >= 0) glUniform1f(uniforms().textureExists, value);
}

void GLESDrawer::setUseVertexColour(float value) {
    if (uniforms().useVertexColour >= 0) glUniform1f(uniforms().useVertexColour, value);
}

// Uploads a sprite's modelview (see MatrixStack::placed) as the modelview uniform, without
// touching the stack: one small product instead of a push, a chain of full products and a pop.
void GLESDrawer::uploadSpriteModelview(float x, float y, float angle, const TwoFloats& pivot,
                                       const TwoFloats& scale) {
    spriteModelview = modelview.placed(x, y, angle, pivot.x, pivot.y, scale.x, scale.y);
    if (uniforms().modelviewMatrix >= 0)
        glUniformMatrix4fv(uniforms().modelviewMatrix, 1, GL_FALSE, spriteModelview.data());
    // The uniform now holds the sprite's matrix, not the stack's.
    modelviewDirty = true;
}

// Draws a record's own quad with the modelview uniform already set up for it.
void GLESDrawer::drawRecordQuad(const GLESTextureRecord& record, const ThreeFloats& colour, float alpha) {
    // firstVertex picks the record's four vertices, since an atlas region shares its array with
    // the others.
    bindTexture(record.texture);
    bindVertexArray(record.vertexArray);
    setColour(colour.x, colour.y, colour.z, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, record.firstVertex, 4);
}

void GLESDrawer::drawSpriteAlone(const GLESTextureRecord& record, const TwoFloats& pos,
                                 const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    uploadSpriteModelview(pos.x, pos.y, 0.0f, TwoFloats(0.0f, 0.0f), scale);
    drawRecordQuad(record, colour, alpha);
}

void GLESDrawer::drawRotatedAlone(const GLESTextureRecord& record, const TwoFloats& pos, float angle,
                                  const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                                  float alpha) {
    uploadSpriteModelview(pos.x, pos.y, angle, pivot, scale);
    drawRecordQuad(record, colour, alpha);
}

// Draws the textured unit quad with the given four texture coordinates (vertex order
// (0, 0), (0, 1), (1, 0), (1, 1)); the modelview is already set up.
void GLESDrawer::drawUnitQuad(const float* texCoords, const ThreeFloats& colour, float alpha) {
    uploadModelview();
    // The buffer is given new storage before the 32 bytes, eight floats, are written, so the
    // driver need not wait for earlier draws that still read the old contents. Binding
    // GL_ARRAY_BUFFER does not alter the vertex array, so it may come before the bind.
    glBindBuffer(GL_ARRAY_BUFFER, unitQuadTexCoords);
    glBufferData(GL_ARRAY_BUFFER, 32, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, 32, texCoords);
    bindVertexArray(unitQuadArray);
    setColour(colour.x, colour.y, colour.z, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GLESDrawer::drawPartAlone(const GLESTextureRecord& record, const TwoFloats& pos, const PartWindow& part,
                               const TwoFloats& scale, const ThreeFloats& colour, float alpha) {
    const float texCoords[8] = {part.left,  part.top, part.left,  part.bottom,
                                part.right, part.top, part.right, part.bottom};
    modelview.push();
    modelview.translate(pos.x, pos.y, 0.0f);
    modelview.scale(scale.x * record.width * part.fraction.x, scale.y * record.height * part.fraction.y,
                    1.0f);
    bindTexture(record.texture);
    drawUnitQuad(texCoords, colour, alpha);
    modelview.pop();
    modelviewDirty = true;
}

void GLESDrawer::drawTiledAlone(const GLESTextureRecord& record, const TwoFloats& pos, const TwoFloats& size,
                                const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                                const ThreeFloats& colour, float alpha) {
    const float ox = textureOrigin.x, oy = textureOrigin.y, ex = ox + textureSize.x, ey = oy + textureSize.y;
    const float texCoords[8] = {ox, oy, ox, ey, ex, oy, ex, ey};
    modelview.push();
    modelview.translate(pos.x, pos.y, 0.0f);
    modelview.scale(size.x, size.y, 1.0f);
    const bool newlyBound = record.texture != boundTexture;
    bindTexture(record.texture);
    repeatWhenTiled(record.texture, newlyBound);
    drawUnitQuad(texCoords, colour, alpha);
    modelview.pop();
    modelviewDirty = true;
}

void GLESDrawer::drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                                const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                                const ThreeFloats& colour, float alpha) {
    auto font = fonts.find(fontName);
    if (font == fonts.end()) return reportUnknown("font", fontName);
    const bool laidOut = layout.empty();
    if (laidOut) {
        // Laid out at scale 1; the whole block is scaled when drawn.
        layout.layout(text, font->second.glyphs, maxWidth, 1.0f, alignment, fontName, this);
        if (layout.empty()) {
            textCache.remove(&layout);
            return;
        }
    }
    // A reduced font coming or going forgets the kept geometry (textPagesChanged).
    const GlyphRecords records = glyphRecordsFor(font->second, fontName, layout);
    perDraw();
    TextGeometryCache::Entry* entry = laidOut ? nullptr : textCache.find(&layout);
    if (!entry) {
        entry = &textCache.build(layout, textures, *records.prefix, records.margin);
        boundVertexArray = 0;
    }
    if (entry->vertexArray == 0) return;
    modelview.push();
    modelview.translate(pos.x, pos.y, 0.0f);
    modelview.scale(scale, scale, 1.0f);
    uploadModelview();
    bindVertexArray(entry->vertexArray);
    setColour(colour.x, colour.y, colour.z, alpha);
    for (const TextGeometryCache::Range& range : entry->ranges) {
        bindTexture(range.texture);
        glDrawArrays(GL_TRIANGLE_STRIP, range.first, range.count);
    }
    modelview.pop();
    modelviewDirty = true;
    entry->age = 0;
}

// Turns the record's quad (lineWidthUnits wide, its +y axis along the line) onto the band.
void GLESDrawer::placeLine(MatrixStack& m, const TwoFloats& from, const TwoFloats& to) {
    const TwoFloats d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float half = lineWidthUnits * 0.5f;
    m.translate(from.x - half, from.y, 0.0f);
    m.translate(half, 0.0f, 0.0f);
    m.rotate(std::atan2(d.x, d.y));
    m.translate(-half, 0.0f, 0.0f);
    m.scale(1.0f, length / lineWidthUnits, 0.0f);
}

void GLESDrawer::batchLine(QuadBatch& quads, const GLESTextureRecord& record, const TwoFloats& from,
                           const TwoFloats& to, float, const float rgba[4]) {
    scratch.load(modelview.current());
    placeLine(scratch, from, to);
    addRecordQuad(quads, scratch.current(), record, rgba);
}

void GLESDrawer::drawLineAlone(const GLESTextureRecord& record, const TwoFloats& from, const TwoFloats& to,
                               const ThreeFloats& colour, float alpha) {
    modelview.push();
    placeLine(modelview, from, to);
    uploadModelview();
    bindTexture(record.texture);
    bindVertexArray(record.vertexArray);
    setColour(colour.x, colour.y, colour.z, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, record.firstVertex, 4);
    modelview.pop();
    modelviewDirty = true;
}

// Draws a strip with two vertices for each point, one on either side at its half width, coloured
// per vertex. The last two points only shape the end and get no vertices: 5 points give 2 * 5 - 4
// = 6 vertices.
void GLESDrawer::drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                            const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,
                            const std::vector<float>& alphas) {
    // Points without a width, colour or opacity of their own take no part.
    std::size_t n = std::min({points.size(), halfWidths.size(), colours.size(), alphas.size()});
    if (n < 3 || ribbonArray == 0) return;
    GLESTextureRecord* record = lineTexture(textureName);
    if (!record) return;
    perDraw();
    // No matrix of its own is pushed: the points are in game units and go through the present
    // modelview, which is sent only if the uniform is out of date.
    if (modelviewDirty) uploadModelview();
    bindTexture(record->texture);
    bindVertexArray(ribbonArray);
    // Done before data() is taken below, because growing may move the vertex list.
    growRibbon(static_cast<int>(2 * n));

    // A point is widened along the normal of the segment that starts at it. The loop prepares the
    // next point's normal at its end, reading as far as i + 2, which the condition i + 3 <= n
    // keeps in range.
    TwoFloats normal = segmentNormal(points[0], points[1]);
    float* out = ribbonVertices.data();
    for (std::size_t i = 0; i + 3 <= n; ++i) {
        const TwoFloats& p = points[i];
        const ThreeFloats& c = colours[i];
        // Two equal points in a row give a zero normal, so both vertices fall on the point and the
        // ribbon narrows to nothing there.
        TwoFloats offset = normal * halfWidths[i];
        TwoFloats a = p - offset, b = p + offset;
        const float pair[12] = {a.x, a.y, c.x, c.y, c.z, alphas[i], b.x, b.y, c.x, c.y, c.z, alphas[i]};
        std::copy(pair, pair + 12, out);
        out += 12;
        normal = segmentNormal(points[i + 1], points[i + 2]);
    }
    int written = static_cast<int>(2 * n - 4);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVertexBuffer);
    // Storage for the full capacity is renewed, but only the vertices written are sent: 6 vertices
    // of 24 bytes are 144 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonVertices.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(written) * ribbonFloatsPerVertex * sizeof(float),
                    ribbonVertices.data());
    setUseVertexColour(1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, written);
    setUseVertexColour(0.0f);
}

void GLESDrawer::fillAlone(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                           float alpha) {
    modelview.push();
    modelview.translate(pos.x, pos.y, 0.0f);
    modelview.scale(size.x, size.y, 1.0f);
    uploadModelview();
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture = 0;
    setTextureExists(0.0f);
    setUseVertexColour(0.0f);
    bindVertexArray(colourQuadArray);
    setColour(colour.x, colour.y, colour.z, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    setTextureExists(1.0f);
    modelview.pop();
    modelviewDirty = true;
}

void GLESDrawer::fillGradientAlone(const TwoFloats& pos, const TwoFloats& size, const float t[4],
                                   const float b[4]) {
    const float colours[16] = {t[0], t[1], t[2], t[3], b[0], b[1], b[2], b[3],
                               t[0], t[1], t[2], t[3], b[0], b[1], b[2], b[3]};
    modelview.push();
    modelview.translate(pos.x, pos.y, 0.0f);
    modelview.scale(size.x, size.y, 1.0f);
    uploadModelview();
    glBindBuffer(GL_ARRAY_BUFFER, colourQuadColours);
    glBufferData(GL_ARRAY_BUFFER, sizeof(colours), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(colours), colours);
    setTextureExists(0.0f);
    setUseVertexColour(1.0f);
    bindVertexArray(colourQuadArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    setUseVertexColour(0.0f);
    setTextureExists(1.0f);
    modelview.pop();
    modelviewDirty = true;
}

// Collected quads carry the transform they were drawn under, so moving it needs no flush;
// with the batch program bound the current program's uniform is written when a per-draw
// operation next needs it.
void GLESDrawer::translate(const TwoFloats& offset) {
    // Adds to the transform already there and stays in force for later draws until the modelview
    // is reset, as beginFrame does.
    modelview.translate(offset.x, offset.y, 0.0f);
    if (boundBatchProgram)
        modelviewDirty = true;
    else
        uploadModelview();
}

void GLESDrawer::rotateAbout(float angle, const TwoFloats& centre) {
    // Moving to the centre, turning and moving back leaves the centre where it was. The angle is
    // negated here, while drawLine passes its angle to rotate unchanged.
    modelview.translate(centre.x, centre.y, 0.0f);
    modelview.rotate(-angle);
    modelview.translate(-centre.x, -centre.y, 0.0f);
    if (boundBatchProgram)
        modelviewDirty = true;
    else
        uploadModelview();
}

// The background pass's shaders for a number of layers: each layer's texture coordinates
// run linearly across the area from its window's corner (u0, v0) by its span, and each
// layer is blended onto the colour so far as normal blending would (colour and opacity).
static std::string backgroundVertexSource(int layers) {
    std::string source =
        "#version 120\n"
        "attribute vec2 corner;\n"
        "uniform mat4 backgroundProjection;\n"
        "uniform vec2 area;\n";
    // Names are numbered by layer, so two layers get window0, coords0, window1 and coords1.
    // backgroundProgram looks the uniforms up under the same names, so both places must change
    // together.
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        source += "uniform vec4 window" + n + ";\nvarying vec2 coords" + n + ";\n";
    }
    source += "void main() {\n";
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        // With a window of (0.5, 0, 2, 1), the first coordinate runs from 0.5 at the left edge to
        // 2.5 at the right, which repeats the texture twice.
        source += "    coords" + n + " = window" + n + ".xy + corner * window" + n + ".zw;\n";
    }
    source += "    gl_Position = vec4(corner * area, 0.0, 1.0) * backgroundProjection;\n}\n";
    return source;
}

// With `rounded`, each step is stored in the frame buffer's levels as the separate passes
// store it: the fragment a separate pass would hand to blending and the blender's two
// products. Without, the layers are blended in full precision and only the result is
// rounded, as it is written.
static std::string backgroundFragmentSource(int layers, bool rounded) {
    std::string source =
        "#version 120\n"
        "uniform vec3 base;\n";
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        source +=
            "uniform sampler2D layer" + n + ";\nuniform vec4 tint" + n + ";\nvarying vec2 coords" + n + ";\n";
    }
    if (rounded)
        source +=
            "uniform float levels;\n"
            "vec4 stored(vec4 c) { return floor(c * levels + 0.5) / levels; }\n";
    const std::string open = rounded ? "stored(" : "(";
    source +=
        "void main() {\n"
        "    vec4 c = vec4(base, 1.0);\n"
        "    vec4 s;\n";
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        source += "    s = " + open + "texture2D(layer" + n + ", coords" + n + ") * tint" + n + ");\n" +
                  "    c = " + open + "s * s.a) + " + open + "c * (1.0 - s.a));\n";
    }
    source += "    gl_FragColor = c;\n}\n";
    return source;
}

GLESDrawer::BackgroundProgram& GLESDrawer::backgroundProgram(int layers, bool rounded) {
    BackgroundProgram& p = backgroundPrograms[rounded ? 1 : 0][layers - 1];
    if (p.tried) return p;
    p.tried = true;
    p.program = gl.linkProgram(backgroundVertexSource(layers).c_str(),
                               backgroundFragmentSource(layers, rounded).c_str(), {"corner"}, "-background-");
    if (!p.program) return p;
    p.projection = glGetUniformLocation(p.program, "backgroundProjection");
    p.area = glGetUniformLocation(p.program, "area");
    p.base = glGetUniformLocation(p.program, "base");
    glUseProgram(p.program);
    if (rounded) {
        GLint bits = 0;
        glGetIntegerv(GL_RED_BITS, &bits);
        if (bits <= 0 || bits > 16) bits = 8;
        glUniform1f(glGetUniformLocation(p.program, "levels"), static_cast<float>((1 << bits) - 1));
    }
    for (int k = 0; k < layers; ++k) {
        const std::string n = std::to_string(k);
        p.windows[k] = glGetUniformLocation(p.program, ("window" + n).c_str());
        p.tints[k] = glGetUniformLocation(p.program, ("tint" + n).c_str());
        glUniform1i(glGetUniformLocation(p.program, ("layer" + n).c_str()), k);
    }
    glUseProgram(programs.current().program);
    boundBatchProgram = nullptr;
    if (!backgroundArray) {
        // Two triangles split along the same diagonal as a batched quad's, so that every
        // pixel interpolates its texture coordinates as the separate passes do.
        static const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        GLuint array = 0, buffer = 0;
        glGenVertexArrays(1, &array);
        glBindVertexArray(array);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glBindVertexArray(0);
        boundVertexArray = 0;
        backgroundArray = array;
        backgroundBuffer = buffer;
    }
    return p;
}

// The batch programs' presence stands for a drawer that was set up fully. Without them no layers
// are offered for merging.
int GLESDrawer::mergeableLayers() const {
    return batchPrograms[0].program ? BackgroundRun::maxLayers : 0;
}

bool GLESDrawer::drawMergedBackground(const BackgroundRun& run) {
    const int layers = run.layerCount();
    // Faint layers change a pixel by a few levels at most: on the window the per-step
    // rounding of the separate passes makes no difference worth its cost (the picture stays
    // within a level of theirs on all but a few pixels). Stronger layers keep it, and so
    // does the render image, whose picture is scaled again when it is drawn.
    BackgroundProgram& p = backgroundProgram(layers, !run.faint() || renderImageBound);
    if (!p.program) return false;
    glUseProgram(p.program);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection.data());
    glUniform2f(p.area, geometry.virtualArea.x, geometry.virtualArea.y);
    const ThreeFloats& c = run.baseColour();
    // The base as the frame buffer stores it, as the separate passes start from it.
    const auto stored = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    glUniform3f(p.base, stored(c.x), stored(c.y), stored(c.z));
    for (int k = layers - 1; k >= 0; --k) {
        const BackgroundRun::Layer& layer = run.layer(k);
        glUniform4f(p.windows[k], layer.u0, layer.v0, layer.u1 - layer.u0, layer.v1 - layer.v0);
        glUniform4fv(p.tints[k], 1, layer.rgba.data());
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(k));
        glBindTexture(GL_TEXTURE_2D, layer.texture);
    }
    // Unit 0 is active again, with the first layer's texture.
    boundTexture = run.layer(0).texture;
    bindVertexArray(backgroundArray);
    // The pass writes every pixel of the area with the blended result itself.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glEnable(GL_BLEND);
    glUseProgram(programs.current().program);
    boundBatchProgram = nullptr;
    return true;
}

// Tries the loader itself when it is not ready yet, so the question can be asked before
// initialise. A failure is not remembered, and the next call tries again.
bool GLESDrawer::supports(DrawerFeature feature) {
    if (!loaderReady) loaderReady = GLExtensionLoader::initialise();
    if (!loaderReady) return false;
    switch (feature) {
        case DrawerFeature::ShaderPrograms:
        case DrawerFeature::RenderImage:
            return GLExtensionLoader::versionAtLeast(2, 0);
        case DrawerFeature::VertexArrayObjects:
            return GLExtensionLoader::hasExtension("GL_ARB_vertex_array_object");
    }
    // Reached for a feature the switch does not list.
    return false;
}
