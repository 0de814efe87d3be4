// GLESDrawer: the drawer on OpenGL 2.0 with one GLSL 1.20 program and vertex array objects.
//
// Every texture and atlas region owns a ready-made quad in a static buffer, so a sprite is
// one modelview upload and one draw call with no vertex upload; the bound texture, vertex
// array and colour are cached so unchanged state is not set again. Text drawn with a kept
// layout becomes a cached batch of glyph quads (TextGeometryCache).
//
// While the built-in program is current, sprites, sprite parts, tiles, colour quads, lines
// and glyphs are not drawn one by one but collected (QuadBatch) and drawn by programs of the
// drawer's own that take colour from the vertices (one for textured quads, one that fetches
// no texture for colour quads), one call per run of quads on one texture. A user program,
// ribbons and kept text go through the per-draw path above, which the test option that
// turns batching off selects for everything (the reference the batch is compared with). The
// application picks this drawer whenever glesDrawerUsable() holds. The texture table,
// programs, fonts, the batched half of the drawing calls and the other parts both drawers
// share are GLDrawerBase's.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/GLDrawerBase.h"
#include "render/GLESProgramUniforms.h"
#include "render/GLESTextureRecord.h"
#include "render/MatrixStack.h"
#include "render/QuadBatch.h"
#include "render/TextGeometryCache.h"

class GLESDrawer : public GLDrawerBase<GLESTextureRecord, GLESProgramUniforms> {
public:
    GLESDrawer();
    ~GLESDrawer() override;
    GLESDrawer(const GLESDrawer&) = delete;
    GLESDrawer& operator=(const GLESDrawer&) = delete;

    // The Drawer operations this drawer has its own way of doing (GLDrawerBase does the rest).
    void initialise(int windowWidth, int windowHeight, const GameArea& area) override;
    void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                        const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                        const ThreeFloats& colour, float alpha) override;
    void drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                    const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,
                    const std::vector<float>& alphas) override;
    void translate(const TwoFloats& offset) override;
    void rotateAbout(float angle, const TwoFloats& centre) override;
    bool supports(DrawerFeature feature) override;

    // For inspection: vertices the ribbon buffers hold, and the kept-text cache.
    int ribbonCapacity() const { return static_cast<int>(ribbonVertices.size() / ribbonFloatsPerVertex); }
    const TextGeometryCache& textGeometry() const { return textCache; }

private:
    static constexpr int ribbonFloatsPerVertex = 6;  // x, y, r, g, b, a
    static constexpr int ribbonInitialVertices = 128;

    // GLDrawerBase's hooks (see there).
    bool quadsReady() const override;
    void drawBatch() override;
    void restoreCurrentProgram() override;
    void programChanged() override;
    void frameBegun() override;
    void frameEnded() override;
    void projectArea(float width, float height) override;
    void projectRenderImage() override;
    void drawSpriteAlone(const GLESTextureRecord& record, const TwoFloats& pos, const TwoFloats& scale,
                         const ThreeFloats& colour, float alpha) override;
    void drawRotatedAlone(const GLESTextureRecord& record, const TwoFloats& pos, float angle,
                          const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                          float alpha) override;
    void drawPartAlone(const GLESTextureRecord& record, const TwoFloats& pos, const PartWindow& part,
                       const TwoFloats& scale, const ThreeFloats& colour, float alpha) override;
    void drawTiledAlone(const GLESTextureRecord& record, const TwoFloats& pos, const TwoFloats& size,
                        const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                        const ThreeFloats& colour, float alpha) override;
    void drawLineAlone(const GLESTextureRecord& record, const TwoFloats& from, const TwoFloats& to,
                       const ThreeFloats& colour, float alpha) override;
    void fillAlone(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                   float alpha) override;
    void fillGradientAlone(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                           const float bottom[4]) override;
    void batchLine(QuadBatch& quads, const GLESTextureRecord& record, const TwoFloats& from,
                   const TwoFloats& to, float length, const float rgba[4]) override;
    // Gives a new record its own quad, and a new atlas's regions one buffer of quads.
    void recordAdded(GLESTextureRecord& record, unsigned bufferUsage) override;
    void regionsMade(std::vector<GLESTextureRecord>& records) override;
    // Deletes the removed records' quads and forgets kept text drawn from the texture.
    void recordsRemoved(std::uint32_t texture, const std::vector<GLESTextureRecord>& removed) override;
    // Forgets all kept text: it is built again from the glyph records now drawn.
    void textPagesChanged() override;
    // The merged background pass: a program per layer count, made when first needed.
    int mergeableLayers() const override;
    bool drawMergedBackground(const BackgroundRun& run) override;

    void makeQuadBuffer(const std::vector<float>& vertices, std::uint32_t& vertexArray,
                        std::uint32_t& vertexBuffer, unsigned usage);
    void createSharedArrays();
    // The batch programs, their vertex array and buffers.
    void createBatchObjects();
    // The line's placement on the record's quad: the matrix m (the current modelview) turned
    // onto the band from `from` to `to`.
    static void placeLine(MatrixStack& m, const TwoFloats& from, const TwoFloats& to);
    void growRibbon(int vertices);
    void uploadProjection();
    void uploadModelview();
    void setOrthographic(float left, float right, float bottom, float top);
    void bindTexture(std::uint32_t texture);
    void bindVertexArray(std::uint32_t vertexArray);
    void setColour(float r, float g, float b, float a);
    void setTextureExists(float value);
    void setUseVertexColour(float value);
    void uploadSpriteModelview(float x, float y, float angle, const TwoFloats& pivot, const TwoFloats& scale);
    void drawRecordQuad(const GLESTextureRecord& record, const ThreeFloats& colour, float alpha);
    void drawUnitQuad(const float* texCoords, const ThreeFloats& colour, float alpha);
    // The current program's own uniforms.
    const GLESProgramUniforms& uniforms() const { return programs.current().standard; }

    std::array<float, 16> projection{};
    // The last sprite's modelview (the stack's matrix times the sprite's own placement).
    std::array<float, 16> spriteModelview{};

    std::uint32_t colourQuadArray = 0, colourQuadPositions = 0, colourQuadColours = 0;
    std::uint32_t unitQuadArray = 0, unitQuadPositions = 0, unitQuadTexCoords = 0;
    std::uint32_t ribbonArray = 0, ribbonVertexBuffer = 0, ribbonTexCoordBuffer = 0;
    std::vector<float> ribbonVertices;

    TextGeometryCache textCache;

    // A background program: the base colour and `layers` layers blended in order (see
    // BackgroundRun), and its uniform locations.
    struct BackgroundProgram {
        std::uint32_t program = 0;
        bool tried = false;  // linking was tried (it failed when program is still 0)
        int projection = -1, area = -1, base = -1;
        int windows[BackgroundRun::maxLayers] = {-1, -1, -1, -1};
        int tints[BackgroundRun::maxLayers] = {-1, -1, -1, -1};
    };
    // The program for the layer count (1 to maxLayers), rounding every step to the frame
    // buffer's levels or not (see backgroundFragmentSource), linked on first use.
    BackgroundProgram& backgroundProgram(int layers, bool rounded);
    BackgroundProgram backgroundPrograms[2][BackgroundRun::maxLayers];
    // The unit square (corners 0 to 1 across the area) the background pass draws.
    std::uint32_t backgroundArray = 0, backgroundBuffer = 0;
    // A program batches are drawn with: [0] textured quads, [1] colour quads.
    struct BatchProgram {
        std::uint32_t program = 0;
        int projection = -1;          // location of its projection uniform
        bool projectionDirty = true;  // the uniform is older than `projection`
    };
    BatchProgram batchPrograms[2];
    std::uint32_t batchArray = 0, batchVertexBuffer = 0, batchIndexBuffer = 0;
    // The batch program bound in GL in place of the current program, or none.
    const BatchProgram* boundBatchProgram = nullptr;
    // Scratch matrix for placements worked out through the stack's operations.
    MatrixStack scratch;

    std::uint32_t boundVertexArray = 0;  // 0: none known
    // The colour uniform last set in the current program; reset when the program changes.
    std::array<float, 4> colourSet{};
    bool colourKnown = false;
    // The modelview uniform no longer holds the current matrix (a draw uploaded its own).
    bool modelviewDirty = true;
};
