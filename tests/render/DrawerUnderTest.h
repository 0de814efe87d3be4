// Shared set-up of the drawer tests: both drawers on a real GL context, and test pictures.
//
// DrawerTest is parameterised over the two drawers. Its window and game area are both
// 640 x 360, so one game unit is one window pixel and positions can be checked directly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "render/Drawer.h"
#include "render/GLDrawerBase.h"
#include "support/GLTestContext.h"

enum class DrawerKind { Shader, FixedFunction };

// Makes a drawer of the kind; GLImmediateDrawer is constructed directly.
std::shared_ptr<Drawer> makeDrawer(DrawerKind kind);
std::string drawerKindName(const testing::TestParamInfo<DrawerKind>& info);
// The test options of either drawer (see GLDrawerTestOptions), and setting them.
GLDrawerTestOptions testOptions(Drawer& drawer);
void setTestOptions(Drawer& drawer, const GLDrawerTestOptions& options);
// Chooses the batched path (the default) or the per-draw path of either drawer.
void setBatching(Drawer& drawer, bool on);

// One RGBA pixel of a test picture.
struct Rgba {
    unsigned char r, g, b, a;
};

// A new[] RGBA buffer of width x height filled by pixel(x, y) (y from the top).
unsigned char* makeImage(int width, int height, const std::function<Rgba(int, int)>& pixel);
// A buffer of one colour.
unsigned char* solidImage(int width, int height, Rgba colour);
// Four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
unsigned char* quadrantImage(int width, int height);

class DrawerTest : public testing::TestWithParam<DrawerKind> {
protected:
    static constexpr int windowWidth = 640;
    static constexpr int windowHeight = 360;

    void SetUp() override;
    // Reads the window back through the drawer under test.
    GLTestContext::Picture screen();

    std::unique_ptr<GLTestContext> context;
    std::shared_ptr<Drawer> drawer;
    const ThreeFloats white{1.0f, 1.0f, 1.0f};
};
