// PeerDrawer: the engine's Drawer interface over a peer library, for replaying the game's
// recorded frames through it (benchmarks only).
//
// The game's resources reach it the way they reach the engine's drawers: the real loading
// screen hands over the atlas and image pixels and asks for the fonts, which are rendered
// into a glyph page by the engine's own font atlas and laid out by its TextLayout. What a
// game frame draws (sprites, parts, tiles, rectangles, gradients, text, the shake's
// translate) becomes the peer's own calls through five hooks; everything else does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "render/Drawer.h"
#include "render/TextureRecord.h"
#include "text/FontAtlas.h"
#include "text/FontFiles.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

class PeerDrawer : public Drawer {
public:
    // Where a named picture is: the peer's texture and a rectangle on it in pixels.
    struct Picture {
        int texture = -1;
        float x = 0, y = 0, width = 0, height = 0;  // pixels of the texture
        float textureWidth = 0, textureHeight = 0;  // the whole texture, pixels
    };

    // The hooks a peer implements. Positions are game units (one pixel each at 1280 x 720);
    // colours carry their opacity as the fourth component.
    // Makes a texture of RGBA pixels (rows from the top); returns its index.
    virtual int upload(const unsigned char* rgba, int width, int height) = 0;
    // The picture's rectangle stretched to width x height at (x, y), turned by angle
    // (radians, clockwise) about (x, y) + pivot.
    virtual void sprite(const Picture& picture, float x, float y, float width, float height, float angle,
                        float pivotX, float pivotY, const float rgba[4]) = 0;
    // pos to pos + size covered with the texture repeated, textureSize repeats across it.
    virtual void tiled(const Picture& picture, const TwoFloats& pos, const TwoFloats& size,
                       const TwoFloats& origin, const TwoFloats& textureSize, const float rgba[4]) = 0;
    // An untextured rectangle, top edge in one colour and bottom edge in another.
    virtual void rectangle(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                           const float bottom[4]) = 0;
    virtual void clear() = 0;
    // Draws what the peer holds back and shows the frame.
    virtual void present() = 0;

    void initialise(int width, int height, const GameArea&) override {
        window = TwoFloats(static_cast<float>(width), static_cast<float>(height));
        area = window;
    }
    void resizeWindow(int width, int height) override {
        window = TwoFloats(static_cast<float>(width), static_cast<float>(height));
    }
    void reserved(std::uint32_t) override {}
    void createTexture(unsigned char* pixels, int width, int height, const std::wstring& name) override {
        if (!pixels) return;
        const int texture = upload(pixels, width, height);
        delete[] pixels;
        enter(name, {texture, 0, 0, float(width), float(height), float(width), float(height)});
    }
    void createAtlasTextures(unsigned char* pixels, int width, int height,
                             const TextureAtlas& atlas) override {
        if (!pixels) return;
        const int texture = upload(pixels, width, height);
        delete[] pixels;
        enterRegions(atlas, texture, float(width), float(height));
    }
    void deleteTexture(const std::wstring&) override {}
    bool createShaderProgram(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return false;
    }
    void registerUniform(const std::wstring&) override {}
    void deleteShaderProgram(const std::wstring&) override {}
    void loadFont(const std::wstring& fileName, float pixelSize, const std::wstring& fontName) override {
        const std::wstring path = findFontFile(fileName);
        if (path.empty()) return;
        Font& font = fonts[fontName];
        font.atlas = FreetypeFontAtlas::Creator::instance()->create(path, pixelSize, font.glyphs, fontName, false);
        if (!font.atlas || !font.atlas->imageData) return;
        const float side = static_cast<float>(font.atlas->side());
        const int texture = upload(font.atlas->imageData, font.atlas->side(), font.atlas->side());
        enterRegions(*font.atlas, texture, side, side);
    }
    void unloadFont(const std::wstring&) override {}
    void beginFrame() override {
        shift = TwoFloats();
        clear();
    }
    void endFrame() override { present(); }
    void readScreenPixels(std::vector<unsigned char>& out) override { out.clear(); }
    void useShaderProgram(const std::wstring&) override {}
    void setUniform(const std::wstring&, float) override {}
    void setBlendMode(Blending) override {}
    void registerBlendMode(Blending, BlendMode*) override {}
    void drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,
                    const ThreeFloats& colour, float alpha) override {
        drawSpriteRotated(name, pos, 0.0f, TwoFloats(), scale, colour, alpha);
    }
    void drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,
                           const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                           float alpha) override {
        const Picture* p = find(name);
        if (!p) return;
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        sprite(*p, pos.x + shift.x, pos.y + shift.y, p->width * scale.x, p->height * scale.y, angle,
               pivot.x * scale.x, pivot.y * scale.y, rgba);
    }
    void drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,
                        const TwoFloats& fraction, const TwoFloats& scale, const ThreeFloats& colour,
                        float alpha) override {
        const Picture* p = find(name);
        if (!p) return;
        Picture part = *p;
        part.x += p->width * offset.x;
        part.y += p->height * offset.y;
        part.width = p->width * fraction.x;
        part.height = p->height * fraction.y;
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        sprite(part, pos.x + shift.x, pos.y + shift.y, part.width * scale.x, part.height * scale.y, 0.0f,
               0.0f, 0.0f, rgba);
    }
    void drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,
                   const TwoFloats& textureOrigin, const TwoFloats& textureSize, const ThreeFloats& colour,
                   float alpha) override {
        const Picture* p = find(name);
        if (!p) return;
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        tiled(*p, pos + shift, size, textureOrigin, textureSize, rgba);
    }
    void drawCachedText(const std::wstring& text, const std::wstring& fontName, TextLayout& layout,
                        const TwoFloats& pos, float maxWidth, TextAlignment alignment, float scale,
                        const ThreeFloats& colour, float alpha) override {
        auto font = fonts.find(fontName);
        if (font == fonts.end()) return;
        if (layout.empty())
            layout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, nullptr);
        drawGlyphs(layout, pos, scale, colour, alpha);
    }
    void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& pos,
                  float maxWidth, TextAlignment alignment, float scale, const ThreeFloats& colour,
                  float alpha) override {
        auto font = fonts.find(fontName);
        if (font == fonts.end()) return;
        ownLayout.layout(text, font->second.glyphs, maxWidth, scale, alignment, fontName, nullptr);
        drawGlyphs(ownLayout, pos, scale, colour, alpha);
    }
    void drawLine(const std::wstring&, const TwoFloats&, const TwoFloats&, const ThreeFloats&,
                  float) override {}
    void drawRibbon(const std::wstring&, const std::vector<TwoFloats>&, const std::vector<float>&,
                    const std::vector<ThreeFloats>&, const std::vector<float>&) override {}
    void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override {
        const float rgba[4] = {colour.x, colour.y, colour.z, alpha};
        rectangle(pos + shift, size, rgba, rgba);
    }
    void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,
                          const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) override {
        const float top[4] = {topColour.x, topColour.y, topColour.z, topAlpha};
        const float bottom[4] = {bottomColour.x, bottomColour.y, bottomColour.z, bottomAlpha};
        rectangle(pos + shift, size, top, bottom);
    }
    // The game moves its whole picture (the shake) and nothing else.
    void translate(const TwoFloats& offset) override { shift = shift + offset; }
    void rotateAbout(float, const TwoFloats&) override {}
    void setSubViewport(const TwoFloats&, const TwoFloats&) override {}
    void showAreaIn(const TwoFloats&, const TwoFloats&, const TwoFloats&) override {}
    void resetViewport() override {}
    void beginRenderToImage() override {}
    void endRenderToImage() override {}
    std::wstring renderImageName() override { return L"-frame-buffer-image-"; }
    bool supports(DrawerFeature) override { return false; }
    TwoFloats& virtualSize() override { return area; }
    TwoFloats& windowSize() override { return window; }
    // Draws that named no loaded picture (a replay that skips what it cannot find would be
    // cheaper than the engine's).
    long missing() const { return missingPictures; }

    TextureRecord* findTexture(const std::wstring& name) override {
        auto found = records.find(name);
        return found == records.end() ? nullptr : &found->second;
    }

private:
    struct Font {
        GlyphMap glyphs;
        std::shared_ptr<FontAtlas> atlas;
    };

    const Picture* find(const std::wstring& name) {
        auto found = pictures.find(name);
        if (found != pictures.end()) return &found->second;
        ++missingPictures;
        return nullptr;
    }
    void enter(const std::wstring& name, const Picture& picture) {
        pictures.emplace(name, picture);
        TextureRecord record;
        record.width = picture.width;
        record.height = picture.height;
        record.texture = static_cast<std::uint32_t>(picture.texture + 1);
        records.emplace(name, record);
    }
    void enterRegions(const TextureAtlas& atlas, int texture, float width, float height) {
        for (int k = 0; k < atlas.regionCount && atlas.regions; ++k) {
            const AtlasRegion& r = atlas.regions[k];
            enter(r.name,
                  {texture, r.x * width, r.y * height, r.width * width, r.height * height, width, height});
        }
    }
    void drawGlyphs(const TextLayout& layout, const TwoFloats& pos, float scale, const ThreeFloats& colour,
                    float alpha) {
        for (const PlacedGlyph& glyph : layout)
            drawSprite(glyph.regionName, pos + TwoFloats(glyph.x, glyph.y), TwoFloats(scale, scale), colour,
                       alpha);
    }

    TwoFloats window{1280, 720}, area{1280, 720}, shift;
    std::map<std::wstring, Picture> pictures;
    std::map<std::wstring, TextureRecord> records;
    std::map<std::wstring, Font> fonts;
    TextLayout ownLayout;
    long missingPictures = 0;
};
