// GLESTextureRecord: the shader drawer's texture record, with the quad it draws.
//
// Each texture, atlas region and glyph owns four vertices (x, y, u, v) in a static buffer
// made when the texture is created; the regions of one atlas share one buffer and vertex
// array, each at its own first vertex.
#pragma once

#include <cstdint>

#include "render/TextureRecord.h"

struct GLESTextureRecord : TextureRecord {
    std::uint32_t vertexArray = 0;   // vertex array object holding the quad (0: none)
    std::uint32_t vertexBuffer = 0;  // its buffer
    std::int32_t firstVertex = 0;    // index of the quad's first vertex in that buffer
};
