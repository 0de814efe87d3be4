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
// colour arrays, one call per run of quads on one texture (from buffer objects where OpenGL
// 1.5 offers them, from client memory on OpenGL 1.1). Ribbons and drawing under a program go
// vertex by vertex as above, which the test option that turns batching off selects for
// everything (the reference the batch is compared with). The texture table, programs, fonts,
// the batched half of the drawing calls and the other parts both drawers share are
// GLDrawerBase's; GL's own modelview is kept beside the base's copy, which transforms
// collected quads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/GLDrawerBase.h"
#include "render/GLImmediateProgramUniforms.h"
#include "render/MatrixStack.h"
#include "render/QuadBatch.h"
#include "render/TextureRecord.h"

class GLImmediateDrawer : public GLDrawerBase<TextureRecord, GLImmediateProgramUniforms> {
public:
    GLImmediateDrawer();
    ~GLImmediateDrawer() override;
    GLImmediateDrawer(const GLImmediateDrawer&) = delete;
    GLImmediateDrawer& operator=(const GLImmediateDrawer&) = delete;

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

private:
    // GLDrawerBase's hooks (see there).
    void drawBatch() override;
    void frameBegun() override;
    void frameEnded() override;
    void projectArea(float width, float height) override;
    void projectRenderImage() override;
    void drawSpriteAlone(const TextureRecord& record, const TwoFloats& pos, const TwoFloats& scale,
                         const ThreeFloats& colour, float alpha) override;
    void drawRotatedAlone(const TextureRecord& record, const TwoFloats& pos, float angle,
                          const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                          float alpha) override;
    void drawPartAlone(const TextureRecord& record, const TwoFloats& pos, const PartWindow& part,
                       const TwoFloats& scale, const ThreeFloats& colour, float alpha) override;
    void drawTiledAlone(const TextureRecord& record, const TwoFloats& pos, const TwoFloats& size,
                        const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                        const ThreeFloats& colour, float alpha) override;
    void drawLineAlone(const TextureRecord& record, const TwoFloats& from, const TwoFloats& to,
                       const ThreeFloats& colour, float alpha) override;
    void fillAlone(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                   float alpha) override;
    void fillGradientAlone(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                           const float bottom[4]) override;
    void batchLine(QuadBatch& quads, const TextureRecord& record, const TwoFloats& from, const TwoFloats& to,
                   float length, const float rgba[4]) override;
    // The merged background pass through texture combiners (see drawMergedBackground).
    int mergeableLayers() const override;
    bool layerMergeable(const BackgroundRun::Layer& layer) const override;
    bool drawMergedBackground(const BackgroundRun& run) override;

    // The corners of a line's band: from + n, to + n, to - n, from - n with n the band's half
    // width across the line.
    struct LineCorners {
        TwoFloats a, b, c, e;
    };
    static LineCorners lineCorners(const TwoFloats& from, const TwoFloats& to, float length);
    // Binds on texture unit 0 when it differs from the cache; true when it bound.
    bool bindTexture(std::uint32_t texture, bool selectUnit);
    // Points the current program's "base" sampler at unit 0 and sets the GL colour.
    void prepareTextured(const ThreeFloats& colour, float alpha);
    void unbindTexture();

    // The batch's vertex buffer and index buffer (0: the batch draws from client memory).
    std::uint32_t batchVertexBuffer = 0, batchIndexBuffer = 0;
    // Texture units the combiners may chain (0: no merged pass), found at initialise.
    int combinerUnits = 0;
};
