// GLErrors: GL error reporting for debug builds.
//
// The drawers never act on GL errors. A debug build drains and prints them at a few
// checkpoints (end of initialise, end of each frame) to help find a faulty call; release
// builds compile the check away, so no drawing operation pays for it.
#pragma once

#ifndef NDEBUG
#include <GL/glew.h>

#include <cstdio>

#include "frame/Report.h"
#endif

class GLErrors {
public:
    // Prints and clears every pending GL error (debug builds only).
    static void check([[maybe_unused]] const char* where) {
#ifndef NDEBUG
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
            char line[160];
            std::snprintf(line, sizeof line, "GL error 0x%04x at %s", error, where);
            Report::sayAsIs(line);
        }
#endif
    }
};
