// GLImmediateDrawer: the drawer on the fixed-function OpenGL pipeline.
//
// Projection and model transforms live in GL's own matrix stacks and every primitive is
// sent vertex by vertex. It needs the multitexture entry points for texture coordinates
// and the frame-buffer-object extension for the render image; shader programs remain
// possible where the shader entry points exist. The application picks it whenever OpenGL
// 2.0 or vertex array objects are missing.
//
// With no program current, sprites, sprite parts, tiles, colour quads, lines and glyphs are
// collected (QuadBatch) with their positions transformed on the CPU through a copy of the
// modelview kept beside GL's, and drawn from client-side vertex, texture-coordinate and
// colour arrays (OpenGL 1.1), one call per run of quads on one texture. Ribbons and drawing
// under a program go vertex by vertex as above, which setBatching(false) selects for
// everything (the reference the batch is compared with). The texture table, fonts and the other parts
// both drawers share are GLDrawerBase's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/GLDrawerBase.h"
#include "render/MatrixStack.h"
#include "render/QuadBatch.h"
#include "render/TextureRecord.h"

class GLImmediateDrawer : public GLDrawerBase<TextureRecord> {
public:
    GLImmediateDrawer();
    ~GLImmediateDrawer() override;
    GLImmediateDrawer(const GLImmediateDrawer&) = delete;
    GLImmediateDrawer& operator=(const GLImmediateDrawer&) = delete;

    void initialise(int windowWidth, int windowHeight, const GameArea& area) override;
    void createAtlasTextures(unsigned char* pixels, int width, int height,
                             const TextureAtlas& atlas) override;
    bool createShaderProgram(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                             const std::wstring& name) override;
    void registerUniform(const std::wstring& uniformName) override;
    void deleteShaderProgram(const std::wstring& name) override;
    void beginFrame() override;
    void endFrame() override;
    void useShaderProgram(const std::wstring& name) override;
    void setUniform(const std::wstring& uniformName, float value) override;
    void drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,
                    const ThreeFloats& colour, float alpha) override;
    void drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,
                           const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                           float alpha) override;
    void drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,
                        const TwoFloats& fraction, const TwoFloats& scale, const ThreeFloats& colour,
                        float alpha) override;
    void drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,
                   const TwoFloats& textureOrigin, const TwoFloats& textureSize, const ThreeFloats& colour,
                   float alpha) override;
    void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                        const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                        const ThreeFloats& colour, float alpha) override;
    void drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                    const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,
                    const std::vector<float>& alphas) override;
    void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override;
    void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,
                          const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) override;
    void translate(const TwoFloats& offset) override;
    void rotateAbout(float angle, const TwoFloats& centre) override;
    void setSubViewport(const TwoFloats& pos, const TwoFloats& size) override;
    void resetViewport() override;
    void beginRenderToImage() override;
    void endRenderToImage() override;
    bool supports(int feature) override;

private:
    // A linked program, the location of its sampler uniform "base" and its uniform table.
    struct ProgramEntry {
        std::uint32_t program = 0;
        int base = -1;
        std::map<std::wstring, int> uniforms;
    };

    // Binds on texture unit 0 when it differs from the cache; true when it bound.
    bool bindTexture(std::uint32_t texture, bool selectUnit);
    // Points the current program's "base" sampler at unit 0 and sets the GL colour.
    void prepareTextured(const ThreeFloats& colour, float alpha);
    void unbindTexture();
    void createRenderImage();
    void projectGameArea();
    bool batchable() const { return batchingOn && currentProgramName.empty(); }
    // The batch, made ready for a quad on the texture (see GLESDrawer::batchFor).
    QuadBatch& batchFor(std::uint32_t texture);
    void flushBatch() override;

    std::map<std::wstring, ProgramEntry> programs;
    std::wstring currentProgramName;
    ProgramEntry* currentProgram = nullptr;

    QuadBatch batch;
    // The modelview as GL holds it between draws, for transforming collected quads.
    MatrixStack model;
};
