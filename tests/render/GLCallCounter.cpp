// GLCallCounter: pass-through wrappers around the GL calls the drawer tests count.
#include "render/GLCallCounter.h"

#include <GL/glew.h>
#include <dlfcn.h>

// Counts GL calls in two ways, into one shared set of totals. The functions that are linked
// directly are replaced by definitions here, which are always in place and count only while
// counting is set. Those that GLEW calls through pointers are wrapped only during a counter's
// life: the constructor saves the pointers and puts in the wrappers, and the destructor puts the
// saved ones back. Each wrapper forwards its call, so drawing goes on as usual.
static GLCallCounter::Counts counted;
static bool counting = false;

static PFNGLBINDVERTEXARRAYPROC realBindVertexArray = nullptr;
static PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv = nullptr;
static PFNGLUNIFORM4FPROC realUniform4f = nullptr;
static PFNGLUNIFORM1FPROC realUniform1f = nullptr;
static PFNGLUNIFORM1IARBPROC realUniform1iARB = nullptr;
static PFNGLUNIFORM1FARBPROC realUniform1fARB = nullptr;
static PFNGLBUFFERDATAPROC realBufferData = nullptr;
static PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
static PFNGLCREATESHADERPROC realCreateShader = nullptr;
static PFNGLCREATESHADEROBJECTARBPROC realCreateShaderObjectARB = nullptr;
static PFNGLCREATEPROGRAMPROC realCreateProgram = nullptr;
static PFNGLCREATEPROGRAMOBJECTARBPROC realCreateProgramObjectARB = nullptr;

extern "C" {
// These definitions stand in for the GL library's own; they forward to it.
void glBindTexture(GLenum target, GLuint texture) {
    // RTLD_NEXT looks for the symbol in the libraries after this one; an ordinary lookup could
    // find this very function and call it without end. The static keeps the address, so the search
    // runs once.
    static auto real = reinterpret_cast<void (*)(GLenum, GLuint)>(dlsym(RTLD_NEXT, "glBindTexture"));
    if (counting) ++counted.bindTexture;
    real(target, texture);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto real = reinterpret_cast<void (*)(GLenum, GLint, GLsizei)>(dlsym(RTLD_NEXT, "glDrawArrays"));
    if (counting) {
        ++counted.drawArrays;
        // Holds only the latest call's vertex count, not a sum.
        counted.lastDrawVertices = count;
    }
    real(mode, first, count);
}

void glGenTextures(GLsizei n, GLuint* textures) {
    static auto real = reinterpret_cast<void (*)(GLsizei, GLuint*)>(dlsym(RTLD_NEXT, "glGenTextures"));
    // The real call comes first because the names to be noted exist only after it.
    real(n, textures);
    if (counting)
        for (GLsizei i = 0; i < n; ++i) counted.texturesMade.push_back(textures[i]);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static auto real =
        reinterpret_cast<void (*)(GLenum, GLsizei, GLenum, const void*)>(dlsym(RTLD_NEXT, "glDrawElements"));
    if (counting) {
        ++counted.drawElements;
        counted.lastDrawIndices = count;
    }
    real(mode, count, type, indices);
}
}

// This wrapper and those below need no test of counting, since they are installed only while a
// counter exists.
static GLuint GLAPIENTRY countCreateShader(GLenum kind) {
    GLuint shader = realCreateShader(kind);
    counted.shadersMade.push_back(shader);
    return shader;
}
static GLhandleARB GLAPIENTRY countCreateShaderObjectARB(GLenum kind) {
    GLhandleARB shader = realCreateShaderObjectARB(kind);
    // The ARB handles go into the same list as the core names, so a test can check either drawer
    // in the same way.
    counted.shadersMade.push_back(shader);
    return shader;
}
static GLuint GLAPIENTRY countCreateProgram() {
    GLuint program = realCreateProgram();
    counted.programsMade.push_back(program);
    return program;
}
static GLhandleARB GLAPIENTRY countCreateProgramObjectARB() {
    GLhandleARB program = realCreateProgramObjectARB();
    counted.programsMade.push_back(program);
    return program;
}
static void GLAPIENTRY countBindVertexArray(GLuint array) {
    ++counted.bindVertexArray;
    realBindVertexArray(array);
}
static void GLAPIENTRY countUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                             const GLfloat* value) {
    // Counts calls, not matrices: one call with a count of 3 adds 1.
    ++counted.uniformMatrix;
    realUniformMatrix4fv(location, count, transpose, value);
}
static void GLAPIENTRY countUniform4f(GLint location, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    ++counted.uniformColour;
    realUniform4f(location, a, b, c, d);
}
static void GLAPIENTRY countUniform1f(GLint location, GLfloat value) {
    ++counted.uniformFloat;
    realUniform1f(location, value);
}
static void GLAPIENTRY countUniform1iARB(GLint location, GLint value) {
    // Shares its total with the float version below.
    ++counted.uniformArb;
    realUniform1iARB(location, value);
}
static void GLAPIENTRY countUniform1fARB(GLint location, GLfloat value) {
    ++counted.uniformArb;
    realUniform1fARB(location, value);
}
static void GLAPIENTRY countBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    ++counted.bufferData;
    realBufferData(target, size, data, usage);
}
static void GLAPIENTRY countBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    ++counted.bufferSubData;
    realBufferSubData(target, offset, size, data);
}

GLCallCounter::GLCallCounter() {
    // The real pointers must be saved before the wrappers replace them, and GLEW must already have
    // loaded them. Only one counter may exist at a time: a second one would save the wrappers as
    // the real functions, and each wrapper would then call itself.
    realBindVertexArray = __glewBindVertexArray;
    realUniformMatrix4fv = __glewUniformMatrix4fv;
    realUniform4f = __glewUniform4f;
    realUniform1f = __glewUniform1f;
    realUniform1iARB = __glewUniform1iARB;
    realUniform1fARB = __glewUniform1fARB;
    realBufferData = __glewBufferData;
    realBufferSubData = __glewBufferSubData;
    realCreateShader = __glewCreateShader;
    realCreateShaderObjectARB = __glewCreateShaderObjectARB;
    realCreateProgram = __glewCreateProgram;
    realCreateProgramObjectARB = __glewCreateProgramObjectARB;
    __glewCreateProgram = countCreateProgram;
    __glewCreateProgramObjectARB = countCreateProgramObjectARB;
    __glewCreateShader = countCreateShader;
    __glewCreateShaderObjectARB = countCreateShaderObjectARB;
    __glewBindVertexArray = countBindVertexArray;
    __glewUniformMatrix4fv = countUniformMatrix4fv;
    __glewUniform4f = countUniform4f;
    __glewUniform1f = countUniform1f;
    __glewUniform1iARB = countUniform1iARB;
    __glewUniform1fARB = countUniform1fARB;
    __glewBufferData = countBufferData;
    __glewBufferSubData = countBufferSubData;
    // Each counter starts from zero, whatever an earlier one left in the shared totals.
    counted = {};
    counting = true;
}

GLCallCounter::~GLCallCounter() {
    // Stops the directly linked functions from counting; the pointers restored below do the same
    // for the rest. The totals keep their values until the next counter clears them.
    counting = false;
    __glewBindVertexArray = realBindVertexArray;
    __glewUniformMatrix4fv = realUniformMatrix4fv;
    __glewUniform4f = realUniform4f;
    __glewUniform1f = realUniform1f;
    __glewUniform1iARB = realUniform1iARB;
    __glewUniform1fARB = realUniform1fARB;
    __glewBufferData = realBufferData;
    __glewBufferSubData = realBufferSubData;
    __glewCreateShader = realCreateShader;
    __glewCreateShaderObjectARB = realCreateShaderObjectARB;
    __glewCreateProgram = realCreateProgram;
    __glewCreateProgramObjectARB = realCreateProgramObjectARB;
}

const GLCallCounter::Counts& GLCallCounter::counts() const {
    // Refers to the live totals, so later GL calls change what a kept reference shows.
    return counted;
}

void GLCallCounter::reset() {
    // Clears the totals and the lists of made objects, while counting goes on.
    counted = {};
}
