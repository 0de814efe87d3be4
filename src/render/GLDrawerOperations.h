// GLDrawerOperations: the Drawer operations each GL drawer implements in its own way,
// declared once for both.
//
// GLDrawerBase implements what the two ways of drawing share (the texture table, fonts,
// blend modes, reading the screen, text by glyphs). The rest of the Drawer interface is
// what drawing through GLSL and drawing through the fixed pipeline do differently; both
// drawers write GL_DRAWER_OPERATIONS in their class body, so the two lists cannot drift
// apart and an operation added to Drawer is declared for both here.
#pragma once

#include <string>
#include <vector>

#include "render/Drawer.h"

// Declares, as overrides, the drawing operations whose bodies differ between the two drawers, so a
// class that writes the macro in its body must define them or fail to link. In use, initialise
// comes first, the create calls enter the names that the draw calls later look up, and a frame
// runs from beginFrame through transforms, program changes and draws to endFrame. Because the
// declarations say override, a signature that stops matching Drawer's breaks the build instead of
// quietly adding a separate method. The members take the access level in force where the macro
// stands, and a line added in the middle needs its trailing backslash or the macro ends there.
#define GL_DRAWER_OPERATIONS                                                                                \
    void initialise(int windowWidth, int windowHeight, const GameArea& area) override;                      \
    void createAtlasTextures(unsigned char* pixels, int width, int height, const TextureAtlas& atlas)       \
        override;                                                                                           \
    bool createShaderProgram(const std::wstring& vertexSource, const std::wstring& fragmentSource,          \
                             const std::wstring& name) override;                                            \
    void registerUniform(const std::wstring& uniformName) override;                                         \
    void deleteShaderProgram(const std::wstring& name) override;                                            \
    void beginFrame() override;                                                                             \
    void endFrame() override;                                                                               \
    void useShaderProgram(const std::wstring& name) override;                                               \
    void setUniform(const std::wstring& uniformName, float value) override;                                 \
    void drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,                 \
                    const ThreeFloats& colour, float alpha) override;                                       \
    void drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,                     \
                           const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,       \
                           float alpha) override;                                                           \
    void drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,            \
                        const TwoFloats& fraction, const TwoFloats& scale, const ThreeFloats& colour,       \
                        float alpha) override;                                                              \
    void drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,                   \
                   const TwoFloats& textureOrigin, const TwoFloats& textureSize, const ThreeFloats& colour, \
                   float alpha) override;                                                                   \
    void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,         \
                        const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,         \
                        const ThreeFloats& colour, float alpha) override;                                   \
    void drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,              \
                  const ThreeFloats& colour, float alpha) override;                                         \
    void drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,                  \
                    const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,          \
                    const std::vector<float>& alphas) override;                                             \
    void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour, float alpha)      \
        override;                                                                                           \
    void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,        \
                          const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) override;     \
    void translate(const TwoFloats& offset) override;                                                       \
    void rotateAbout(float angle, const TwoFloats& centre) override;                                        \
    void setSubViewport(const TwoFloats& pos, const TwoFloats& size) override;                              \
    void resetViewport() override;                                                                          \
    void beginRenderToImage() override;                                                                     \
    void endRenderToImage() override;                                                                       \
    bool supports(DrawerFeature feature) override;
