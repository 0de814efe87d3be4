// RecordingDrawer: a Drawer for headless game tests that draws nothing and records every call.
//
// Each call becomes one DrawerCall (the operation's name and its arguments) in call order,
// so a test can check what a state drew, where, in which colour and in which order.
// findTexture knows the sizes of the built-in atlas regions and images from the start
// ("PickupBack" 128 x 128, "Title" 850 x 231, "Blob" 32 x 32, the background layers
// 256 x 256, ...), plus whatever is created through the drawer; virtualSize is 1280 x 720
// unless a test changes it. Pixel buffers handed to the drawer are released, as a real
// drawer would.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "render/Drawer.h"
#include "render/TextureRecord.h"

// One recorded drawer call. Only the fields the operation takes are set; the others keep
// their defaults. The comments say which operations fill a field.
struct DrawerCall {
    std::string operation;     // the Drawer operation's name, e.g. "fillRect"
    std::wstring name;         // texture, region, font, shader program or uniform name
    std::wstring text;         // drawn text; loadFont's file name; a shader's vertex source
    std::wstring secondText;   // a shader's fragment source
    TwoFloats pos;             // position; drawLine's start; setSubViewport's and showAreaIn's position;
                               // translate's offset
    TwoFloats size;            // drawTiled, fillRect, fillRectGradient, setSubViewport, showAreaIn;
                               // drawLine's end
    TwoFloats scale;           // the sprite operations
    TwoFloats pivot;           // drawSpriteRotated; rotateAbout's centre
    TwoFloats offset;          // drawSpritePart; the area showAreaIn shows
    TwoFloats fraction;        // drawSpritePart
    TwoFloats textureOrigin;   // drawTiled
    TwoFloats textureSize;     // drawTiled
    ThreeFloats colour;        // every coloured draw; fillRectGradient's top colour
    ThreeFloats secondColour;  // fillRectGradient's bottom colour
    float alpha = 0.0f;        // every coloured draw; fillRectGradient's top alpha
    float secondAlpha = 0.0f;  // fillRectGradient's bottom alpha
    float angle = 0.0f;        // drawSpriteRotated, rotateAbout
    float maxWidth = 0.0f;     // drawText, drawCachedText
    float value = 0.0f;        // text scale; loadFont's pixel size; setUniform's value
    TextAlignment alignment = TextAlignment::Left;  // drawText, drawCachedText
    int width = 0;                                  // createTexture, createAtlasTextures, initialise
    int height = 0;
    int number = 0;                       // setBlendMode, registerBlendMode, reserved
    bool hadPixels = false;               // createTexture, createAtlasTextures: a pixel buffer was given
    const TextLayout* layout = nullptr;   // drawCachedText: the caller's layout
    const TextureAtlas* atlas = nullptr;  // createAtlasTextures
    std::vector<TwoFloats> points;        // drawRibbon
    std::vector<float> halfWidths;        // drawRibbon
    std::vector<ThreeFloats> colours;     // drawRibbon
    std::vector<float> alphas;            // drawRibbon
};

class RecordingDrawer : public Drawer {
public:
    RecordingDrawer();

    // Every call so far, in order.
    const std::vector<DrawerCall>& calls() const { return recorded; }
    // The calls of one operation, in order.
    std::vector<DrawerCall> callsOf(const std::string& operation) const;
    // How many calls of one operation were made.
    int count(const std::string& operation) const;
    // The operation names of all calls, in order.
    std::vector<std::string> operations() const;
    // The texts of drawText and drawCachedText calls, in order.
    std::vector<std::wstring> drawnTexts() const;
    // Forgets the recorded calls (the texture table stays).
    void clearCalls() { recorded.clear(); }

    // Removes every texture record, built-in sizes included (as a drawer before loading).
    void forgetTextures() { textures.clear(); }
    // Names of the fonts loaded through loadFont and not unloaded.
    const std::set<std::wstring>& loadedFonts() const { return fonts; }

    // What supports() answers for each feature; unlisted features answer false.
    std::map<DrawerFeature, bool> features{{DrawerFeature::ShaderPrograms, true},
                                           {DrawerFeature::RenderImage, true},
                                           {DrawerFeature::VertexArrayObjects, true}};
    TwoFloats virtualArea{1280.0f, 720.0f};
    TwoFloats windowArea{1280.0f, 720.0f};

    void initialise(int windowWidth, int windowHeight, const GameArea& area) override;
    // Recorded, and the window size becomes the new one.
    void resizeWindow(int windowWidth, int windowHeight) override;
    void reserved(std::uint32_t value) override;
    void createTexture(unsigned char* pixels, int width, int height, const std::wstring& name) override;
    void createAtlasTextures(unsigned char* pixels, int width, int height,
                             const TextureAtlas& atlas) override;
    void deleteTexture(const std::wstring& name) override;
    bool createShaderProgram(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                             const std::wstring& name) override;
    void registerUniform(const std::wstring& uniformName) override;
    void deleteShaderProgram(const std::wstring& name) override;
    void loadFont(const std::wstring& fileName, float pixelSize, const std::wstring& fontName) override;
    void unloadFont(const std::wstring& fontName) override;
    void beginFrame() override;
    void endFrame() override;
    void readScreenPixels(std::vector<unsigned char>& out) override;
    void useShaderProgram(const std::wstring& name) override;
    void setUniform(const std::wstring& uniformName, float value) override;
    void setBlendMode(Blending mode) override;
    void registerBlendMode(Blending id, BlendMode* mode) override;
    void drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,
                    const ThreeFloats& colour, float alpha) override;
    void drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,
                           const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                           float alpha) override;
    void drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,
                        const TwoFloats& fraction, const TwoFloats& scale, const ThreeFloats& colour,
                        float alpha) override;
    void drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,
                   const TwoFloats& textureOrigin, const TwoFloats& textureSize, const ThreeFloats& colour,
                   float alpha) override;
    void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                        const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                        const ThreeFloats& colour, float alpha) override;
    void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& pos,
                  float maxWidth, TextAlignment alignment, float scale, const ThreeFloats& colour,
                  float alpha) override;
    void drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                    const std::vector<float>& halfWidths, const std::vector<ThreeFloats>& colours,
                    const std::vector<float>& alphas) override;
    void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override;
    void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,
                          const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) override;
    void translate(const TwoFloats& offset) override;
    void rotateAbout(float angle, const TwoFloats& centre) override;
    void setSubViewport(const TwoFloats& pos, const TwoFloats& size) override;
    void showAreaIn(const TwoFloats& pos, const TwoFloats& size, const TwoFloats& area) override;
    void resetViewport() override;
    void beginRenderToImage() override;
    void endRenderToImage() override;
    std::wstring renderImageName() override;
    bool supports(DrawerFeature feature) override;
    TwoFloats& virtualSize() override { return virtualArea; }
    TwoFloats& windowSize() override { return windowArea; }
    TextureRecord* findTexture(const std::wstring& name) override;

private:
    DrawerCall& record(const std::string& operation);
    void addBuiltInSizes();

    std::vector<DrawerCall> recorded;
    std::map<std::wstring, TextureRecord> textures;
    std::set<std::wstring> fonts;
    std::uint32_t nextTexture = 1;
};
