// GLImmediateProgramUniforms: the one uniform the fixed-function drawer sets in a program.
//
// Under a program of the caller's the fixed-function drawer still sends vertices, texture
// coordinates and colours through the fixed pipeline's own inputs (no attributes are bound)
// and points the program's sampler "base", where it has one, at texture unit 0.
#pragma once

#include <cstdint>
#include <vector>

#include "render/GLCalls.h"

struct GLImmediateProgramUniforms {
    int base = -1;

    static inline const std::vector<const char*> attributes = {};
    static GLImmediateProgramUniforms of(const GLCalls& gl, std::uint32_t program) {
        GLImmediateProgramUniforms u;
        u.base = gl.uniformLocation(program, "base");
        return u;
    }
};
