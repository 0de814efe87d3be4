// Shared set-up of the drawer tests.
#include "render/DrawerUnderTest.h"

#include <vector>

#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/GameArea.h"

std::shared_ptr<Drawer> makeDrawer(DrawerKind kind) {
    if (kind == DrawerKind::Shader) return std::make_shared<GLESDrawer>();
    return std::make_shared<GLImmediateDrawer>();
}

// The result becomes part of the test's name, where GoogleTest accepts letters and digits but no
// spaces or dashes.
std::string drawerKindName(const testing::TestParamInfo<DrawerKind>& info) {
    return info.param == DrawerKind::Shader ? "ShaderDrawer" : "FixedFunctionDrawer";
}

// Asks for the concrete type at run time. A drawer of neither type yields default options here,
// and setTestOptions leaves it untouched.
GLDrawerTestOptions testOptions(Drawer& drawer) {
    if (auto* shader = dynamic_cast<GLESDrawer*>(&drawer)) return shader->testOptions();
    if (auto* fixed = dynamic_cast<GLImmediateDrawer*>(&drawer)) return fixed->testOptions();
    return {};
}

void setTestOptions(Drawer& drawer, const GLDrawerTestOptions& options) {
    if (auto* shader = dynamic_cast<GLESDrawer*>(&drawer)) shader->setTestOptions(options);
    if (auto* fixed = dynamic_cast<GLImmediateDrawer*>(&drawer)) fixed->setTestOptions(options);
}

// Reads the current options and changes one field, so other options set earlier are kept.
void setBatching(Drawer& drawer, bool on) {
    GLDrawerTestOptions options = testOptions(drawer);
    options.batching = on;
    setTestOptions(drawer, options);
}

unsigned char* makeImage(int width, int height, const std::function<Rgba(int, int)>& pixel) {
    // Widening the first factor makes the whole product std::size_t arithmetic. The caller takes
    // over the buffer.
    unsigned char* pixels = new unsigned char[static_cast<std::size_t>(width) * height * 4];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba p = pixel(x, y);
            // Rows follow each other without padding: at width 40, pixel (1, 2) starts at byte (2
            // x 40 + 1) x 4 = 324.
            unsigned char* out = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
            out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
        }
    }
    return pixels;
}

unsigned char* solidImage(int width, int height, Rgba colour) {
    return makeImage(width, height, [colour](int, int) { return colour; });
}

unsigned char* quadrantImage(int width, int height) {
    return makeImage(width, height, [width, height](int x, int y) -> Rgba {
        // For 40 x 20 the right half starts at x 20 and the bottom half at y 10. An odd size gives
        // the extra column or row to the right or bottom.
        bool right = x >= width / 2, bottom = y >= height / 2;
        if (!right && !bottom) return {255, 0, 0, 255};
        if (right && !bottom) return {0, 255, 0, 255};
        if (!right) return {0, 0, 255, 255};
        return {255, 255, 255, 255};
    });
}

void DrawerTest::SetUp() {
    context = std::make_unique<GLTestContext>(windowWidth, windowHeight);
    // On failure this returns with drawer still null, so a derived SetUp must check
    // HasFatalFailure before using it.
    ASSERT_TRUE(context->ok()) << context->error();
    drawer = makeDrawer(GetParam());
    const GameArea area{windowWidth, windowHeight, false};
    drawer->initialise(windowWidth, windowHeight, area);
    // Leaves a frame open, so a test can draw straight away.
    drawer->beginFrame();
}

GLTestContext::Picture DrawerTest::screen() {
    std::vector<unsigned char> rgb;
    drawer->readScreenPixels(rgb);
    return context->wrap(rgb);
}
