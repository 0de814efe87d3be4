// GLCalls: the GL entry points the two drawers reach in two spellings, written once.
//
// Shader programs and frame buffers came to OpenGL as extensions first (ARB shader objects,
// EXT frame-buffer objects) and entered the core later under other names with the same
// meaning. The shader drawer, which needs OpenGL 2.0 anyway, calls the core names; the
// fixed-function drawer, made for older contexts, calls the extensions'. Each table reads
// GLEW's entry point at every call (so a pointer swapped in later is used) and is only
// usable when its entry points are loaded (`available`). The program linker and the render
// image's set-up are written once on top of the tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GLCalls {
public:
    // The table of core names (OpenGL 2.0 programs, OpenGL 3.0 frame buffers) and the table
    // of extension names (GL_ARB_shader_objects, GL_EXT_framebuffer_object).
    static const GLCalls& core();
    static const GLCalls& extensions();

    // True when every program entry point of the table is loaded.
    bool (*programsAvailable)();
    // True when every frame-buffer entry point of the table is loaded.
    bool (*framebuffersAvailable)();

    void (*useProgram)(std::uint32_t program);
    void (*deleteProgram)(std::uint32_t program);
    int (*uniformLocation)(std::uint32_t program, const char* name);
    void (*uniform1f)(int location, float value);
    void (*uniform1i)(int location, int value);
    void (*bindFramebuffer)(std::uint32_t framebuffer);

    // Compiles both shaders and links them into a program, the attributes bound to locations
    // 0, 1, 2, ... in order; the shaders are deleted either way (a program keeps them alive as
    // long as it needs them). A program that does not link is deleted and reported once on
    // standard error under its name (with the driver's first line of explanation): 0.
    std::uint32_t linkProgram(const char* vertexSource, const char* fragmentSource,
                              const std::vector<const char*>& attributes, const std::string& name) const;

    // The render image's objects: a frame buffer whose colour is a new RGBA texture of the
    // size and whose depth is a render buffer. Leaves the window's frame buffer bound. All
    // three are 0 when the frame-buffer entry points are missing or the size is empty.
    struct RenderImage {
        std::uint32_t framebuffer = 0, texture = 0, depthBuffer = 0;
    };
    RenderImage createRenderImage(int width, int height) const;

private:
    std::uint32_t (*createShader)(bool fragment);
    void (*shaderSource)(std::uint32_t shader, const char* source);
    void (*compileShader)(std::uint32_t shader);
    void (*deleteShader)(std::uint32_t shader);
    std::uint32_t (*createProgram)();
    void (*attachShader)(std::uint32_t program, std::uint32_t shader);
    void (*bindAttribLocation)(std::uint32_t program, std::uint32_t location, const char* name);
    void (*link)(std::uint32_t program);
    bool (*linked)(std::uint32_t program);
    std::string (*infoLog)(std::uint32_t program);
    void (*makeFramebufferObjects)(std::uint32_t& framebuffer, std::uint32_t& depthBuffer,
                                   std::uint32_t texture, int width, int height);
};
