// NullDrawer: a Drawer that draws nothing and keeps nothing, for timing and allocation checks
// of the game's own work.
//
// Unlike the recording drawer it makes no record per call (so it allocates nothing while a
// frame is drawn); it only counts the sprites it was asked for. Every texture and region is
// 32 x 32 and the virtual size is 1280 x 720. Pixel buffers handed to it are released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/ThreeFloats.h"
#include "frame/TwoFloats.h"
#include "render/Drawer.h"
#include "render/TextureRecord.h"

// Answers drawing calls with fixed values and no graphics work, so a measurement holds the
// caller's own cost. The four sprite methods add to one counter, and the two calls that create
// textures take over the pixels and free them. Sizes and texture lookups refer to members of this
// object, so those references and pointers hold only while it lives. No call depends on an earlier
// one: a sprite drawn before initialise or outside a frame counts just the same.
class NullDrawer : public Drawer {
public:
    // The sizes given here and to resizeWindow are dropped, so layout code sees 1280 x 720
    // whatever the caller asks for.
    void initialise(int, int, const GameArea&) override {}
    void resizeWindow(int, int) override {}
    void reserved(std::uint32_t) override {}
    // The pixels must come from new[], and the caller must not use them afterwards. Without this
    // delete a loading run would leak every image.
    void createTexture(unsigned char* pixels, int, int, const std::wstring&) override { delete[] pixels; }
    void createAtlasTextures(unsigned char* pixels, int, int, const TextureAtlas&) override {
        delete[] pixels;
    }
    void deleteTexture(const std::wstring&) override {}
    // The false tells the caller that no program was made, in line with supports, which denies
    // every feature.
    bool createShaderProgram(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return false;
    }
    void registerUniform(const std::wstring&) override {}
    void deleteShaderProgram(const std::wstring&) override {}
    void loadFont(const std::wstring&, float, const std::wstring&) override {}
    void unloadFont(const std::wstring&) override {}
    void beginFrame() override {}
    void endFrame() override {}
    // The caller's vector keeps its old size and content.
    void readScreenPixels(std::vector<unsigned char>&) override {}
    void useShaderProgram(const std::wstring&) override {}
    void setUniform(const std::wstring&, float) override {}
    void setBlendMode(Blending) override {}
    void registerBlendMode(Blending, BlendMode*) override {}
    void drawSprite(const std::wstring&, const TwoFloats&, const TwoFloats&, const ThreeFloats&,
                    float) override {
        ++sprites;
    }
    void drawSpriteRotated(const std::wstring&, const TwoFloats&, float, const TwoFloats&, const TwoFloats&,
                           const ThreeFloats&, float) override {
        ++sprites;
    }
    void drawSpritePart(const std::wstring&, const TwoFloats&, const TwoFloats&, const TwoFloats&,
                        const TwoFloats&, const ThreeFloats&, float) override {
        ++sprites;
    }
    // A tiled draw counts as one sprite however many tiles it would cover.
    void drawTiled(const std::wstring&, const TwoFloats&, const TwoFloats&, const TwoFloats&,
                   const TwoFloats&, const ThreeFloats&, float) override {
        ++sprites;
    }
    // Text, lines, ribbons and filled rectangles are not counted, so sprites is not the number of
    // all draw calls.
    void drawCachedText(const std::wstring&, const std::wstring&, TextLayout&, const TwoFloats&, float,
                        TextAlignment, float, const ThreeFloats&, float) override {}
    void drawText(const std::wstring&, const std::wstring&, const TwoFloats&, float, TextAlignment, float,
                  const ThreeFloats&, float) override {}
    void drawLine(const std::wstring&, const TwoFloats&, const TwoFloats&, const ThreeFloats&,
                  float) override {}
    void drawRibbon(const std::wstring&, const std::vector<TwoFloats>&, const std::vector<float>&,
                    const std::vector<ThreeFloats>&, const std::vector<float>&) override {}
    void fillRect(const TwoFloats&, const TwoFloats&, const ThreeFloats&, float) override {}
    void fillRectGradient(const TwoFloats&, const TwoFloats&, const ThreeFloats&, const ThreeFloats&, float,
                          float) override {}
    void translate(const TwoFloats&) override {}
    void rotateAbout(float, const TwoFloats&) override {}
    void setSubViewport(const TwoFloats&, const TwoFloats&) override {}
    void showAreaIn(const TwoFloats&, const TwoFloats&, const TwoFloats&) override {}
    void resetViewport() override {}
    void beginRenderToImage() override {}
    void endRenderToImage() override {}
    std::wstring renderImageName() override { return L"-frame-buffer-image-"; }
    bool supports(DrawerFeature) override { return false; }
    // virtualSize and windowSize return the same object, so a write through either one changes
    // both.
    TwoFloats& virtualSize() override { return area; }
    TwoFloats& windowSize() override { return area; }
    // Never null, even for a name that was never created or was deleted. All names share one
    // record, so a change made through the pointer shows under every name.
    TextureRecord* findTexture(const std::wstring&) override { return &record; }

    TwoFloats area{1280.0f, 720.0f};
    TextureRecord record{32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1};
    // Nothing here sets it back, so the count of one frame is the difference between two readings.
    long sprites = 0;  // sprite draws asked for so far
};
