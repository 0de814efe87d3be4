// GLExtensionLoader: one-time initialisation of the GL extension loader (GLEW).
//
// Both drawers and glesDrawerUsable need the loader's entry points; it is initialised once
// per process, against the first current context, the first time anyone asks.
#pragma once

class GLExtensionLoader {
public:
    // Initialises GLEW if that has not succeeded yet; true once it has.
    static bool initialise();
};
