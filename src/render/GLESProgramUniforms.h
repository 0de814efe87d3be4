// GLESProgramUniforms: the uniforms and attributes the shader drawer gives every program.
//
// A program drawn by the shader drawer takes its vertices on the attributes named here and
// the projection, the modelview, the colour, the base texture and two switches (sample the
// texture or not, take colour from the vertices or not) on these uniforms; a program may
// lack any of them (its location is then -1 and nothing is set).
#pragma once

#include <cstdint>
#include <vector>

#include "render/GLCalls.h"

struct GLESProgramUniforms {
    int projectionMatrix = -1;
    int modelviewMatrix = -1;
    int colour = -1;
    int baseTexture = -1;
    int textureExists = -1;
    int useVertexColour = -1;

    static inline const std::vector<const char*> attributes = {"kvbVertexPosition", "kvbBaseTexCoords",
                                                               "kvbVertexColour"};
    static GLESProgramUniforms of(const GLCalls& gl, std::uint32_t program) {
        GLESProgramUniforms u;
        u.projectionMatrix = gl.uniformLocation(program, "kvbProjectionMatrix");
        u.modelviewMatrix = gl.uniformLocation(program, "kvbModelviewMatrix");
        u.colour = gl.uniformLocation(program, "kvbColour");
        u.baseTexture = gl.uniformLocation(program, "kvbBaseTexture");
        u.textureExists = gl.uniformLocation(program, "kvbTextureExists");
        u.useVertexColour = gl.uniformLocation(program, "kvbUseVertexColour");
        return u;
    }
};
