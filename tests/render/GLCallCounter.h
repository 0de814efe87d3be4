// GLCallCounter: counts the GL calls the drawers make, passing every call on to real GL.
//
// The GL 1.1 entry points (glBindTexture, glDrawArrays, glDrawElements) are wrapped by definitions in this
// test program, which take precedence over the GL library's; the entry points GLEW loads are
// wrapped by swapping GLEW's function pointers while a counter exists. Only calls made while
// a counter exists are counted.
#pragma once

#include <vector>

class GLCallCounter {
public:
    struct Counts {
        int bindTexture = 0;
        int drawArrays = 0;
        int lastDrawVertices = 0;  // vertex count of the last glDrawArrays
        int drawElements = 0;      // glDrawElements: one per batch of quads
        int lastDrawIndices = 0;   // index count of the last glDrawElements, six per quad
        int bindVertexArray = 0;
        int uniformMatrix = 0;  // glUniformMatrix4fv
        int uniformColour = 0;  // glUniform4f
        int uniformFloat = 0;   // glUniform1f
        int uniformArb = 0;     // glUniform1iARB and glUniform1fARB
        int bufferData = 0;
        int bufferSubData = 0;
        std::vector<unsigned> texturesMade;  // names glGenTextures gave
        std::vector<unsigned> shadersMade;   // glCreateShader and glCreateShaderObjectARB
        std::vector<unsigned> programsMade;  // glCreateProgram and glCreateProgramObjectARB
    };

    // Needs a current context with GLEW initialised.
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    const Counts& counts() const;
    void reset();
};
