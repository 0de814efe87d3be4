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
// 1.5 offers them, from client memory on OpenGL 1.1). Ribbons and drawing
// under a program go vertex by vertex as above, which setBatching(false) selects for
// everything (the reference the batch is compared with). The texture table, fonts and the other parts
// both drawers share are GLDrawerBase's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/GLDrawerBase.h"
#include "render/GLDrawerOperations.h"
#include "render/MatrixStack.h"
#include "render/QuadBatch.h"
#include "render/TextureRecord.h"

class GLImmediateDrawer : public GLDrawerBase<TextureRecord> {
public:
    GLImmediateDrawer();
    ~GLImmediateDrawer() override;
    GLImmediateDrawer(const GLImmediateDrawer&) = delete;
    GLImmediateDrawer& operator=(const GLImmediateDrawer&) = delete;

    GL_DRAWER_OPERATIONS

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
    void projectGameArea();
    bool batchable() const { return batchingOn && currentProgramName.empty(); }
    void flushBatch() override;
    // The merged background pass through texture combiners (see drawMergedBackground).
    int mergeableLayers() const override;
    bool layerMergeable(const BackgroundRun::Layer& layer) const override;
    bool drawMergedBackground(const BackgroundRun& run) override;

    std::map<std::wstring, ProgramEntry> programs;
    std::wstring currentProgramName;
    ProgramEntry* currentProgram = nullptr;

    // The batch's vertex buffer and index buffer (0: the batch draws from client memory).
    std::uint32_t batchVertexBuffer = 0, batchIndexBuffer = 0;
    // Texture units the combiners may chain (0: no merged pass), found at initialise.
    int combinerUnits = 0;
    // Drawing goes to the render image.
    bool renderImageBound = false;
    // The modelview as GL holds it between draws, for transforming collected quads.
    MatrixStack model;
};
