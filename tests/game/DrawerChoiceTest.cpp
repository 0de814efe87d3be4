// The game's drawer choice on a real context: the shader drawer where OpenGL 2.0 and vertex
// array objects exist, the fixed-function drawer where the driver reports an older version.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/AppSettings.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "support/GLTestContext.h"

// Makes the game's drawer on the current context, draws a red square with it and reports
// which drawer it is and whether the square came out.
static std::string chooseAndDraw(GLTestContext& context) {
    AppSettings settings;
    settings.virtualWidth = context.width();
    settings.virtualHeight = context.height();
    std::shared_ptr<Drawer> drawer = settings.createDrawer();
    if (!drawer) return "no drawer";
    drawer->initialise(context.width(), context.height(), settings.gameArea());
    drawer->beginFrame();
    drawer->fillRect({10, 10}, {20, 20}, {1, 0, 0}, 1.0f);
    std::vector<unsigned char> rgb;
    drawer->readScreenPixels(rgb);
    bool drawn = context.wrap(rgb).near(20, 20, {255, 0, 0});
    std::string kind = dynamic_cast<GLESDrawer*>(drawer.get())          ? "shader"
                       : dynamic_cast<GLImmediateDrawer*>(drawer.get()) ? "fixed-function"
                                                                        : "other";
    return kind + (drawn ? " drawer, drawn" : " drawer, not drawn");
}

TEST(DrawerChoice, OpenGL2WithVertexArraysGetsTheShaderDrawer) {
    GLTestContext context(320, 180);
    ASSERT_TRUE(context.ok()) << context.error();
    EXPECT_TRUE(glesDrawerUsable());
    EXPECT_EQ(chooseAndDraw(context), "shader drawer, drawn");
}

TEST(DrawerChoice, AnOlderOpenGLGetsTheFixedFunctionDrawer) {
    // The driver's version is fixed when the process first opens GL, so the check runs in a
    // fresh copy of this test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "1.5", 1);
            GLTestContext context(320, 180);
            std::string version = context.ok() ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : "";
            bool usable = context.ok() && glesDrawerUsable();
            std::string outcome = context.ok() ? chooseAndDraw(context) : context.error();
            std::fprintf(stderr, "version %s, usable %d, %s\n", version.c_str(), usable ? 1 : 0,
                         outcome.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "version 1\\.5.*, usable 0, fixed-function drawer, drawn");
}
