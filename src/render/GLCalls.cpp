// GLCalls: the core and the extension tables, the program linker and the render image.
#include "render/GLCalls.h"

#include <GL/glew.h>

#include "frame/Report.h"
#include "render/TextureUpload.h"

// The driver's explanation of a failed link, its first line only (or "no reason given").
static std::string firstLine(const std::vector<char>& log) {
    // The vector is read as a C string, up to its first NUL. Both callers fill the buffer with
    // zeros and offer the driver one byte less than its size, so an end is there even when the
    // driver writes nothing.
    std::string text(log.data());
    const std::size_t end = text.find_first_of("\r\n");
    // Cutting at a carriage return or a line feed copes with both line endings: "error A\r\nerror
    // B" gives "error A". A log that is empty or begins with a line break leaves nothing, and the
    // fixed text is returned in its place.
    if (end != std::string::npos) text.erase(end);
    return text.empty() ? "no reason given" : text;
}

// The table is a function-local static, filled on the first call and shared by later ones. The
// lambdas capture nothing, which is what lets them convert to the plain function pointers of the
// class.
const GLCalls& GLCalls::core() {
    static const GLCalls calls = [] {
        GLCalls c{};
        c.programsAvailable = [] {
            // These names are pointers that GLEW fills, null where the driver has no such
            // function, so the chain tests for presence and calls nothing. An entry point newly
            // used by a program lambda below belongs in this list too, or the table would be
            // reported usable without it.
            return glCreateShader && glShaderSource && glCompileShader && glDeleteShader && glCreateProgram &&
                   glAttachShader && glBindAttribLocation && glLinkProgram && glGetProgramiv &&
                   glGetProgramInfoLog && glDeleteProgram && glUseProgram && glGetUniformLocation &&
                   glUniform1f && glUniform1i;
        };
        c.framebuffersAvailable = [] {
            // Tested apart from the programs because an OpenGL 2.0 context can have shader
            // programs and still lack core frame buffers.
            return glGenFramebuffers && glBindFramebuffer && glGenRenderbuffers && glBindRenderbuffer &&
                   glRenderbufferStorage && glFramebufferRenderbuffer && glFramebufferTexture2D &&
                   glCheckFramebufferStatus;
        };
        c.useProgram = [](std::uint32_t p) { glUseProgram(p); };
        c.deleteProgram = [](std::uint32_t p) { glDeleteProgram(p); };
        // GL answers -1 for a name that is not an active uniform of the program, and setting
        // location -1 is silently ignored, so such a uniform does no harm.
        c.uniformLocation = [](std::uint32_t p, const char* n) { return glGetUniformLocation(p, n); };
        c.uniform1f = [](int l, float v) { glUniform1f(l, v); };
        c.uniform1i = [](int l, int v) { glUniform1i(l, v); };
        c.bindFramebuffer = [](std::uint32_t f) { glBindFramebuffer(GL_FRAMEBUFFER, f); };
        c.createShader = [](bool fragment) -> std::uint32_t {
            return glCreateShader(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        };
        // One string with a null length array: GL then reads the source up to its terminating NUL.
        c.shaderSource = [](std::uint32_t s, const char* source) { glShaderSource(s, 1, &source, nullptr); };
        c.compileShader = [](std::uint32_t s) { glCompileShader(s); };
        c.deleteShader = [](std::uint32_t s) { glDeleteShader(s); };
        c.createProgram = []() -> std::uint32_t { return glCreateProgram(); };
        c.attachShader = [](std::uint32_t p, std::uint32_t s) { glAttachShader(p, s); };
        c.bindAttribLocation = [](std::uint32_t p, std::uint32_t l, const char* n) {
            glBindAttribLocation(p, l, n);
        };
        c.link = [](std::uint32_t p) { glLinkProgram(p); };
        c.linked = [](std::uint32_t p) {
            // Starting from GL_FALSE makes a query that writes nothing count as not linked.
            GLint status = GL_FALSE;
            glGetProgramiv(p, GL_LINK_STATUS, &status);
            return status == GL_TRUE;
        };
        c.infoLog = [](std::uint32_t p) {
            // GL is told 511 bytes, which it fills with at most 510 characters and a NUL; the
            // 512th byte keeps its zero. Longer logs are cut, which costs little as the first line
            // is what gets reported.
            std::vector<char> log(512, '\0');
            glGetProgramInfoLog(p, static_cast<GLsizei>(log.size() - 1), nullptr, log.data());
            return firstLine(log);
        };
        c.makeFramebufferObjects = [](std::uint32_t& framebuffer, std::uint32_t& depthBuffer,
                                      std::uint32_t texture, int width, int height) {
            // The order matters: storage and attachments go to whatever is bound at that moment,
            // so the frame buffer and then the depth buffer are bound before they are set up. The
            // texture must already exist with the same width and height.
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glGenRenderbuffers(1, &depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            glCheckFramebufferStatus(GL_FRAMEBUFFER);
            // Binding 0 gives drawing back to the window. The attachments stay with the frame
            // buffer object, so unbinding the depth buffer next does not detach it.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        };
        return c;
    }();
    return calls;
}

const GLCalls& GLCalls::extensions() {
    static const GLCalls calls = [] {
        GLCalls c{};
        c.programsAvailable = [] {
            // The shader-object extension deletes shaders and programs through one function, so
            // the list has a single delete entry. glBindAttribLocationARB is left out on purpose:
            // its lambda below copes without it, and requiring it would turn away contexts that
            // can still link programs.
            return glCreateShaderObjectARB && glShaderSourceARB && glCompileShaderARB && glDeleteObjectARB &&
                   glCreateProgramObjectARB && glAttachObjectARB && glLinkProgramARB &&
                   glGetObjectParameterivARB && glGetInfoLogARB && glUseProgramObjectARB &&
                   glGetUniformLocationARB && glUniform1fARB && glUniform1iARB;
        };
        c.framebuffersAvailable = [] {
            return glGenFramebuffersEXT && glBindFramebufferEXT && glGenRenderbuffersEXT &&
                   glBindRenderbufferEXT && glRenderbufferStorageEXT && glFramebufferRenderbufferEXT &&
                   glFramebufferTexture2DEXT && glCheckFramebufferStatusEXT;
        };
        c.useProgram = [](std::uint32_t p) { glUseProgramObjectARB(p); };
        c.deleteProgram = [](std::uint32_t p) { glDeleteObjectARB(p); };
        c.uniformLocation = [](std::uint32_t p, const char* n) { return glGetUniformLocationARB(p, n); };
        c.uniform1f = [](int l, float v) { glUniform1fARB(l, v); };
        c.uniform1i = [](int l, int v) { glUniform1iARB(l, v); };
        c.bindFramebuffer = [](std::uint32_t f) { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, f); };
        c.createShader = [](bool fragment) -> std::uint32_t {
            return glCreateShaderObjectARB(fragment ? GL_FRAGMENT_SHADER_ARB : GL_VERTEX_SHADER_ARB);
        };
        c.shaderSource = [](std::uint32_t s, const char* source) {
            glShaderSourceARB(s, 1, &source, nullptr);
        };
        c.compileShader = [](std::uint32_t s) { glCompileShaderARB(s); };
        c.deleteShader = [](std::uint32_t s) { glDeleteObjectARB(s); };
        c.createProgram = []() -> std::uint32_t { return glCreateProgramObjectARB(); };
        c.attachShader = [](std::uint32_t p, std::uint32_t s) { glAttachObjectARB(p, s); };
        // Attributes are bound only where the vertex-shader extension offers it.
        c.bindAttribLocation = [](std::uint32_t p, std::uint32_t l, const char* n) {
            // Without the entry point the linker picks the attribute locations itself and linking
            // still goes on.
            if (glBindAttribLocationARB) glBindAttribLocationARB(p, l, n);
        };
        c.link = [](std::uint32_t p) { glLinkProgramARB(p); };
        c.linked = [](std::uint32_t p) {
            GLint status = GL_FALSE;
            // The extension has one query for shaders and programs alike; the constant selects the
            // link status.
            glGetObjectParameterivARB(p, GL_OBJECT_LINK_STATUS_ARB, &status);
            return status == GL_TRUE;
        };
        c.infoLog = [](std::uint32_t p) {
            std::vector<char> log(512, '\0');
            glGetInfoLogARB(p, static_cast<GLsizei>(log.size() - 1), nullptr, log.data());
            return firstLine(log);
        };
        c.makeFramebufferObjects = [](std::uint32_t& framebuffer, std::uint32_t& depthBuffer,
                                      std::uint32_t texture, int width, int height) {
            // Same order as in the core table: bind, give storage, attach, unbind.
            glGenFramebuffersEXT(1, &framebuffer);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
            glGenRenderbuffersEXT(1, &depthBuffer);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer);
            // The extension calls a frame buffer incomplete when its attached images differ in
            // size, so the depth buffer takes exactly the texture's width and height.
            glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                         depthBuffer);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                                      0);
            glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        };
        return c;
    }();
    return calls;
}

std::uint32_t GLCalls::linkProgram(const char* vertexSource, const char* fragmentSource,
                                   const std::vector<const char*>& attributes,
                                   const std::string& name) const {
    // The table's pointers are called unchecked, so programsAvailable must have answered true
    // before. Compile results are not asked for here: a shader that failed to compile makes the
    // link fail, and that is where it shows.
    const std::uint32_t vertexShader = createShader(false);
    shaderSource(vertexShader, vertexSource);
    compileShader(vertexShader);
    const std::uint32_t fragmentShader = createShader(true);
    shaderSource(fragmentShader, fragmentSource);
    compileShader(fragmentShader);
    std::uint32_t program = createProgram();
    // A zero program means GL could not create one. Attaching and linking are skipped, the shaders
    // are still deleted below, and 0 is returned without a report.
    if (program) {
        attachShader(program, vertexShader);
        attachShader(program, fragmentShader);
        // Locations take effect at the next link, so they are bound before it. With the attributes
        // {"a", "b"}, a gets location 0 and b location 1, which the code that feeds the vertices
        // has to match.
        for (std::size_t location = 0; location < attributes.size(); ++location)
            bindAttribLocation(program, static_cast<std::uint32_t>(location), attributes[location]);
        link(program);
    }
    deleteShader(vertexShader);
    deleteShader(fragmentShader);
    if (program && !linked(program)) {
        // The log has to be read before the program is deleted, since it goes with the program.
        Report::say("shader program \"" + name + "\" does not link: " + infoLog(program));
        deleteProgram(program);
        program = 0;
    }
    return program;
}

GLCalls::RenderImage GLCalls::createRenderImage(int width, int height) const {
    RenderImage image;
    // Testing the entry points first keeps makeFramebufferObjects from calling null pointers. The
    // image returned here still has its three zeros, and callers can tell failure by a framebuffer
    // of 0.
    if (!framebuffersAvailable() || width <= 0 || height <= 0) return image;
    image.texture = TextureUpload::createPlainTexture(nullptr, width, height);
    makeFramebufferObjects(image.framebuffer, image.depthBuffer, image.texture, width, height);
    // The 2D texture binding ends at 0, so a caller that remembers its bound texture must forget
    // it, as GLDrawerBase::createRenderImage does.
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}
