// GLTestContext: SDL 2 window, GL context and GLEW set-up for tests, and pixel read-back.
#include "support/GLTestContext.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/XvfbServer.h"

// Sets up a window and GL context step by step, then turns what was drawn into Picture values that
// tests can query. The constructor sets ready only after its last step, and an earlier stop leaves
// the reason in failure. Both readPixels and wrap stamp a Picture with the current window size,
// which resize changes. Pictures keep rows bottom first; at() flips y, and near, count and
// litBounds go through it, while countLit and largestDifference walk the bytes directly.
GLTestContext::Rgb GLTestContext::Picture::at(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= width || yFromTop >= height) return {-1, -1, -1};
    // Row 0 in memory is the bottom line: with height 480, yFromTop 0 becomes row 479, and in a
    // 640-wide picture x = 2 there starts at byte (479 * 640 + 2) * 3 = 919686.
    std::size_t row = static_cast<std::size_t>(height - 1 - yFromTop);
    std::size_t index = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    // Needed because wrap accepts a buffer of any length, so rgb can be shorter than width and
    // height imply.
    if (index + 2 >= rgb.size()) return {-1, -1, -1};
    return {rgb[index], rgb[index + 1], rgb[index + 2]};
}

bool GLTestContext::Picture::near(int x, int yFromTop, Rgb expected, int tolerance) const {
    Rgb p = at(x, yFromTop);
    return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
           std::abs(p.b - expected.b) <= tolerance;
}

int GLTestContext::Picture::count(Rgb colour, int tolerance) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(x, y, colour, tolerance)) ++n;
    return n;
}

// Position does not matter for a total, so this steps through the triples without flipping rows.
// The comparison is strict: at the default threshold a channel of 8 is unlit and 9 is lit.
int GLTestContext::Picture::countLit(int threshold) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] > threshold || rgb[i + 1] > threshold || rgb[i + 2] > threshold) ++n;
    return n;
}

GLTestContext::Picture::Box GLTestContext::Picture::litBounds(int threshold) const {
    // The edges start inside out, so the first lit pixel sets all four, and right is still -1
    // afterwards only when nothing was lit.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb p = at(x, y);
            if (p.r > threshold || p.g > threshold || p.b > threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return {};
    // Both edges are inclusive, hence the + 1: a single lit pixel at (5, 7) gives {5, 7, 1, 1}.
    return {left, top, right - left + 1, bottom - top + 1};
}

bool GLTestContext::Picture::savePpm(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // PPM stores the top row first, so the bottom-first rows are written from last to first.
    for (int y = height - 1; y >= 0; --y)
        std::fwrite(rgb.data() + static_cast<std::size_t>(y) * width * 3, 1,
                    static_cast<std::size_t>(width) * 3, file);
    return std::fclose(file) == 0;
}

GLTestContext::GLTestContext(int width, int height) : windowWidth(width), windowHeight(height) {
    // Comes before any SDL video call, because SDL needs a display to connect to when its video
    // subsystem starts.
    if (XvfbServer::ensure().empty()) {
        failure = "Xvfb did not start";
        return;
    }
    // SDL's own handlers would turn SIGINT and SIGTERM into quit events nobody reads, and
    // stay for the rest of the suite: the context leaves them to the test program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // An earlier context in this process may have left video running, in which case it is reused.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("Tundrelix test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!window) {
        // Returning early still leaves a constructed object, so the destructor runs and frees
        // whatever had been made by then.
        failure = std::string("window: ") + SDL_GetError();
        return;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        failure = std::string("GL context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    SDL_GL_SetSwapInterval(0);
    // Makes GLEW look up entry points even when the driver does not advertise their extensions. It
    // must be set before glewInit, which in turn needs the context to be current.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // GLEW reports "no GLX display" when SDL chose EGL; the entry points still load then.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        failure = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(status));
        return;
    }
    // Discards an error that glewInit may have left behind, so that a test's first glGetError does
    // not report it.
    glGetError();
    ready = true;
}

GLTestContext::~GLTestContext() {
    // The context goes before the window it was made for. Either can be null when construction
    // stopped early.
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    // The video subsystem stays up for the next context of the same process.
}

GLTestContext::Picture GLTestContext::readPixels() const {
    Picture picture;
    picture.width = windowWidth;
    picture.height = windowHeight;
    // Sized and zeroed before the ready check, so a failed context still yields a black picture of
    // the expected dimensions.
    picture.rgb.assign(static_cast<std::size_t>(windowWidth) * windowHeight * 3, 0);
    if (!ready) return picture;
    glFinish();
    // GL pads rows to 4 bytes by default: a 641-pixel row is 1923 bytes and would take 1924,
    // running past this tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

// Copies the bytes and labels them with the window size at the time of the call, so a buffer read
// before a resize has to be wrapped before it too.
GLTestContext::Picture GLTestContext::wrap(const std::vector<unsigned char>& rgb) const {
    Picture picture;
    picture.width = windowWidth;
    picture.height = windowHeight;
    picture.rgb = rgb;
    return picture;
}

void GLTestContext::swap() {
    if (window) SDL_GL_SwapWindow(window);
}

int GLTestContext::Picture::largestDifference(const Picture& other) const {
    if (width != other.width || height != other.height || rgb.size() != other.rgb.size()) return 255;
    int largest = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const int difference = std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
        if (difference > largest) largest = difference;
    }
    return largest;
}

void GLTestContext::resize(int width, int height) {
    if (!window) return;
    SDL_SetWindowSize(window, width, height);
    SDL_PumpEvents();
    // GL takes the drawable's new size at the next buffer swap, as in a program's next frame.
    SDL_GL_SwapWindow(window);
    // Updated last, so later readPixels and wrap calls use the new dimensions; without a window
    // the old ones stay.
    windowWidth = width;
    windowHeight = height;
}
