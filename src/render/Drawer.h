// Drawer: the one drawing service of the engine.
//
// Everything on screen is drawn through it, and every GPU resource (textures, atlas
// regions, shader programs, font glyph pages, the off-screen render image) is created and
// addressed by name through it, so callers never hold GL handles. GLESDrawer (OpenGL 2.0
// with GLSL) and GLImmediateDrawer (fixed-function) implement it.
//
// Coordinates are game units over the virtual game area: origin top-left, x to the right,
// y downwards; angles are radians, positive clockwise on screen. Colours are RGB 0 to 1
// with a separate opacity. A textured draw multiplies the texture by colour and opacity.
// All operations run on the thread that owns the GL context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "render/Blending.h"
#include "render/DrawerFeature.h"
#include "render/GameArea.h"
#include "text/TextAlignment.h"

class BlendMode;
class TextLayout;
class TextureAtlas;
struct TextureRecord;

class Drawer {
public:
    virtual ~Drawer() = default;

    // Sets the display geometry from the window size and the game area
    // (letterboxed, or with the area's height matched to the window), sets up GL and
    // creates the built-in resources. Called once, after the GL context exists.
    virtual void initialise(int windowWidth, int windowHeight, const GameArea& area) = 0;
    // The window (its drawable) now has this size in pixels: the game area keeps its size in
    // game units and is letterboxed into the new window. Textures, programs and fonts stay.
    virtual void resizeWindow(int windowWidth, int windowHeight) = 0;
    // Does nothing.
    virtual void reserved(std::uint32_t value) = 0;
    // Makes one texture and one record under the name from RGBA pixels (rows from the top).
    // The drawer takes over the buffer (released with delete[]); a null buffer does nothing.
    virtual void createTexture(unsigned char* pixels, int width, int height, const std::wstring& name) = 0;
    // Makes one texture from an atlas image and one record per region of the atlas.
    // The drawer takes over the buffer as in createTexture.
    virtual void createAtlasTextures(unsigned char* pixels, int width, int height,
                                     const TextureAtlas& atlas) = 0;
    // Frees the named texture and every record on the same GL texture (a whole atlas).
    virtual void deleteTexture(const std::wstring& name) = 0;
    // Compiles and links a program and registers it; false when shaders are unsupported or the
    // program does not link (reported on standard error; a program already under the name
    // stays).
    virtual bool createShaderProgram(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                                     const std::wstring& name) = 0;
    // Remembers the location of a uniform of the current program for setUniform.
    virtual void registerUniform(const std::wstring& uniformName) = 0;
    virtual void deleteShaderProgram(const std::wstring& name) = 0;
    // Finds the font file (name without extension), renders its first glyph page at the
    // pixel size and registers the font under fontName; nothing happens when none is found.
    virtual void loadFont(const std::wstring& fileName, float pixelSize, const std::wstring& fontName) = 0;
    virtual void unloadFont(const std::wstring& fontName) = 0;
    // Clears the window and resets the model transform.
    virtual void beginFrame() = 0;
    // Per-frame housekeeping after drawing.
    virtual void endFrame() = 0;
    // Copies the whole window as RGB bytes, rows packed, bottom row first.
    virtual void readScreenPixels(std::vector<unsigned char>& out) = 0;
    // Makes a registered program current; "" selects the drawer's default. An unknown name is
    // reported once on standard error and selects the default; nothing is made for it.
    virtual void useShaderProgram(const std::wstring& name) = 0;
    // Sets a registered float uniform of the current program; unregistered names are ignored.
    virtual void setUniform(const std::wstring& uniformName, float value) = 0;
    // Normal alpha blending, additive, or the BlendMode registered under any other value
    // (an unregistered value changes nothing).
    virtual void setBlendMode(Blending mode) = 0;
    // Registers a custom blend mode; an id already present keeps its first object.
    virtual void registerBlendMode(Blending id, BlendMode* mode) = 0;
    // Draws a texture or region with its top-left at pos. Here and in every drawing operation
    // an unknown texture name draws nothing and is reported once on standard error; no record
    // is made for it.
    virtual void drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,
                            const ThreeFloats& colour, float alpha) = 0;
    // As drawSprite, turned by angle about pos + pivot * scale (pivot in region units).
    virtual void drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,
                                   const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                                   float alpha) = 0;
    // Draws the part of a region starting at offset with size fraction (both 0 to 1 of it).
    virtual void drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,
                                const TwoFloats& fraction, const TwoFloats& scale, const ThreeFloats& colour,
                                float alpha) = 0;
    // Fills pos to pos + size with the texture repeated; textureOrigin and textureSize are
    // GL texture coordinates. Meant for whole-image textures.
    virtual void drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,
                           const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                           const ThreeFloats& colour, float alpha) = 0;
    // Text whose layout the caller keeps: an empty layout is laid out, a filled one is drawn
    // as it stands (empty it to change the text). Here and in drawText an unknown font name
    // draws nothing and is reported once on standard error, as an unknown texture is.
    virtual void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                                const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                                const ThreeFloats& colour, float alpha) = 0;
    // Text laid out on every call, each line aligned within maxWidth.
    virtual void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& pos,
                          float maxWidth, TextAlignment alignment, float scale, const ThreeFloats& colour,
                          float alpha) = 0;
    // A band 8 units wide from one point to another ("-default-line-" for unknown textures).
    virtual void drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,
                          const ThreeFloats& colour, float alpha) = 0;
    // A band along a polyline, each point with its own half width, colour and opacity.
    virtual void drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                            const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,
                            const std::vector<float>& alphas) = 0;
    // Untextured rectangle pos to pos + size.
    virtual void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                          float alpha) = 0;
    // Untextured rectangle shading from the top colour to the bottom colour.
    virtual void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,
                                  const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) = 0;
    // Moves the model transform (reset by beginFrame).
    virtual void translate(const TwoFloats& offset) = 0;
    // Rotates the model transform by angle about a centre.
    virtual void rotateAbout(float angle, const TwoFloats& centre) = 0;
    // Restricts drawing to a rectangle of the game area; coordinates become relative to it.
    virtual void setSubViewport(const TwoFloats& pos, const TwoFloats& size) = 0;
    // Restricts drawing to a rectangle of the game area as setSubViewport does, the rectangle
    // showing `area` game units from its top left instead of its own size: drawing is scaled
    // by the rectangle's size over `area` (a game of another shape letterboxed in this one).
    virtual void showAreaIn(const TwoFloats& pos, const TwoFloats& size, const TwoFloats& area) = 0;
    // Back to the whole game area.
    virtual void resetViewport() = 0;
    // Sends drawing to the off-screen render image.
    virtual void beginRenderToImage() = 0;
    // Sends drawing to the window again.
    virtual void endRenderToImage() = 0;
    // The texture name of the render image: "-frame-buffer-image-".
    virtual std::wstring renderImageName() = 0;
    // Whether the feature is there (see DrawerFeature).
    virtual bool supports(DrawerFeature feature) = 0;
    // The game-area size in game units (its height may follow the window's aspect).
    virtual TwoFloats& virtualSize() = 0;
    // The window size in pixels.
    virtual TwoFloats& windowSize() = 0;
    // The record of a texture or region, or null.
    virtual TextureRecord* findTexture(const std::wstring& name) = 0;
};

// True where the shader drawer can run: the GL extension loader initialises, OpenGL 2.0 is
// there and "GL_ARB_vertex_array_object" is supported. Needs a current GL context;
// initialises the extension loader on its first successful call.
bool glesDrawerUsable();
