// GLExtensionLoader: GLEW set-up shared by the drawers.
#include "render/GLExtensionLoader.h"

#include <GL/glew.h>

bool GLExtensionLoader::initialise() {
    static bool initialised = false;
    if (initialised) return true;
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // A context made through EGL has no GLX display; GLEW still loads every entry point.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) return false;
    // glewInit may leave an error behind from probing the core profile.
    glGetError();
    initialised = true;
    return true;
}
