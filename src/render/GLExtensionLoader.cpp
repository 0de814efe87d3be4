// GLExtensionLoader: GLEW set-up and capability tests shared by the drawers.
#include "render/GLExtensionLoader.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

bool GLExtensionLoader::initialise() {
    static bool initialised = false;
    if (initialised) return true;
    // Entry points are loaded whatever the context advertises; the capability tests below
    // decide what may be used.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // A context made through EGL has no GLX display; GLEW still loads every entry point.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) return false;
    // glewInit may leave an error behind from probing the context.
    glGetError();
    initialised = true;
    return true;
}

bool GLExtensionLoader::versionAtLeast(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int reportedMajor = 0, reportedMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &reportedMajor, &reportedMinor) != 2) return false;
    return reportedMajor > major || (reportedMajor == major && reportedMinor >= minor);
}

bool GLExtensionLoader::hasExtension(const char* name) {
    std::size_t length = std::strlen(name);
    if (length == 0) return false;
    // Contexts of version 3 and later list their extensions one by one.
    if (versionAtLeast(3, 0) && glGetStringi) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* extension =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (extension && std::strcmp(extension, name) == 0) return true;
        }
        return false;
    }
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    // Whole names only: "GL_ARB_foo" must not match inside "GL_ARB_foo_bar".
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        bool startsWord = at == list || at[-1] == ' ';
        bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}
