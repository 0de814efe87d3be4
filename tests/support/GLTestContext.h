// GLTestContext: a real OpenGL context for tests, on the test process's own Xvfb.
//
// Opens an SDL 2 window with a compatibility-profile context (Mesa's llvmpipe under Xvfb)
// and initialises GLEW, so drawers can be constructed and initialised exactly as the
// programs do. The pixel helpers read what was drawn, either straight from GL or from the
// RGB buffer a drawer's readScreenPixels fills (bottom row first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

class GLTestContext {
public:
    // One RGB pixel.
    struct Rgb {
        int r = 0;
        int g = 0;
        int b = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };

    // A window-sized RGB picture, rows bottom first as glReadPixels and readScreenPixels give
    // them; positions are asked for with y counted from the top, like game coordinates.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;

        Rgb at(int x, int yFromTop) const;
        // True when every channel is within tolerance of the expected colour.
        bool near(int x, int yFromTop, Rgb expected, int tolerance = 3) const;
        // Pixels whose colour is within tolerance of the given one.
        int count(Rgb colour, int tolerance = 3) const;
        // Pixels that are not black (any channel above the threshold).
        int countLit(int threshold = 8) const;
        // Smallest rectangle (x, y from the top, width, height) holding every pixel with a
        // channel above the threshold; all zero when there is none.
        struct Box {
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            friend bool operator==(const Box&, const Box&) = default;
        };
        Box litBounds(int threshold = 8) const;
        // The largest difference of one channel of one pixel from the other picture, which
        // must be of the same size (else the largest possible, 255).
        int largestDifference(const Picture& other) const;
        // Writes the picture as a binary PPM (for looking at a failure).
        bool savePpm(const std::string& path) const;
    };

    // Starts Xvfb if needed, opens a width x height window and makes its context current.
    // Extra environment (e.g. MESA_GL_VERSION_OVERRIDE) must be set before construction.
    GLTestContext(int width = 640, int height = 480);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // True when the window, the context and GLEW all came up.
    bool ok() const { return ready; }
    // Why ok() is false, for the test's failure message.
    const std::string& error() const { return failure; }
    int width() const { return windowWidth; }
    int height() const { return windowHeight; }

    // Reads the current draw buffer straight from GL.
    Picture readPixels() const;
    // Wraps the bytes of a drawer's readScreenPixels for this window's size.
    Picture wrap(const std::vector<unsigned char>& rgb) const;
    // Shows the back buffer (what the programs do after endFrame).
    void swap();
    // Gives the window a new size, as a window manager would.
    void resize(int width, int height);

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    int windowWidth = 0;
    int windowHeight = 0;
    bool ready = false;
    std::string failure;
};
