// GLExtensionLoader: one-time initialisation of the GL extension loader (GLEW), and the
// capability tests the drawers make against the current context.
//
// The loader is initialised once per process, against the first current context, the first
// time anyone asks. The capability tests read what the driver reports (its version string
// and extension list) rather than which entry points happen to load, so a driver that
// reports an older version is taken at its word.
#pragma once

class GLExtensionLoader {
public:
    // Initialises GLEW if that has not succeeded yet; true once it has.
    static bool initialise();
    // True when the context reports at least OpenGL major.minor.
    static bool versionAtLeast(int major, int minor);
    // True when the context lists the extension by its full name.
    static bool hasExtension(const char* name);
};
