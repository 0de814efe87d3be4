// GLDrawerBase: what the shader drawer and the fixed-function drawer keep and do alike.
//
// The texture table (records of the drawer's own record type), the program table, the
// fonts and their glyph pages, the blend-mode table, the display geometry, the model
// transform, the render image's GL names, the bound-texture cache and the batch live here,
// with every operation that reads the same on both ways of drawing: textures and atlases,
// programs and their uniforms, fonts and missing glyphs, blend modes, frames, reading the
// screen, text drawn glyph by glyph, viewports and the render image, and the batched half
// of every quad-drawing call (sprites, sprite parts, tiles, lines, colour quads), which
// collects quads (QuadBatch) and the background run (BackgroundRun). A drawer derives from
// it and adds what its way of drawing changes, behind the hooks declared below: its GL
// calls for a collected batch and for the per-draw path of each call, its programs'
// uniforms (Uniforms, see ProgramTable), the merged background pass, and the operations of
// its own (initialise, ribbons, kept text, the transform calls, supports). The GL calls
// that have a core and an extension spelling come from its GLCalls table. Record is
// TextureRecord or a type derived from it; the class is instantiated for the two drawers'
// record and uniform types in GLDrawerBase.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/Report.h"
#include "render/BackgroundRun.h"
#include "render/DisplayGeometry.h"
#include "render/Drawer.h"
#include "render/FontEntry.h"
#include "render/GLCalls.h"
#include "render/MatrixStack.h"
#include "render/ProgramTable.h"
#include "render/QuadBatch.h"
#include "text/TextLayout.h"

// The GL drawers' test options: switches that exist only so that tests and benchmarks can
// compare the drawer's ways of drawing the same picture; the game leaves them as they are.
struct GLDrawerTestOptions {
    // Batched drawing collects consecutive quads into one draw call; without it every
    // operation draws at once on its own: the per-draw path, kept as the reference the
    // batched pictures are compared with.
    bool batching = true;
    // With batching on, a run of draws that each cover the whole game area (an opaque colour,
    // then tiled layers and translucent colours, see BackgroundRun) is drawn as one pass;
    // without it every such draw is a quad of the batch like any other.
    bool backgroundMerging = true;
};

template <class Record, class Uniforms>
class GLDrawerBase : public Drawer, public TextLayout::MissingGlyphCallback {
public:
    // The drawer calls GL's programs and frame buffers through the table (see GLCalls).
    // Drawing is batched while ownProgram (the drawer's own program, or the empty name for
    // none) is current; an unknown program name selects it.
    GLDrawerBase(const GLCalls& calls, const std::wstring& ownProgram);
    ~GLDrawerBase() override;
    GLDrawerBase(const GLDrawerBase&) = delete;
    GLDrawerBase& operator=(const GLDrawerBase&) = delete;

    void reserved(std::uint32_t value) override;
    // Letterboxes the unchanged game area into the new window and applies its viewport;
    // called between frames, so the projection over the game area stays as it is.
    void resizeWindow(int windowWidth, int windowHeight) override;
    void createTexture(unsigned char* pixels, int width, int height, const std::wstring& name) override;
    void createAtlasTextures(unsigned char* pixels, int width, int height,
                             const TextureAtlas& atlas) override;
    void deleteTexture(const std::wstring& name) override;
    bool createShaderProgram(const std::wstring& vertexSource, const std::wstring& fragmentSource,
                             const std::wstring& name) override;
    void registerUniform(const std::wstring& uniformName) override;
    void deleteShaderProgram(const std::wstring& name) override;
    void useShaderProgram(const std::wstring& name) override;
    void setUniform(const std::wstring& uniformName, float value) override;
    void loadFont(const std::wstring& fileName, float pixelSize, const std::wstring& fontName) override;
    void unloadFont(const std::wstring& fontName) override;
    void beginFrame() override;
    void endFrame() override;
    void readScreenPixels(std::vector<unsigned char>& out) override;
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
    void drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& pos,
                  float maxWidth, TextAlignment alignment, float scale, const ThreeFloats& colour,
                  float alpha) override;
    void drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,
                  const ThreeFloats& colour, float alpha) override;
    void fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                  float alpha) override;
    void fillRectGradient(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& topColour,
                          const ThreeFloats& bottomColour, float topAlpha, float bottomAlpha) override;
    void setSubViewport(const TwoFloats& pos, const TwoFloats& size) override;
    void showAreaIn(const TwoFloats& pos, const TwoFloats& size, const TwoFloats& area) override;
    void resetViewport() override;
    void beginRenderToImage() override;
    void endRenderToImage() override;
    std::wstring renderImageName() override;
    TwoFloats& virtualSize() override { return geometry.virtualArea; }
    TwoFloats& windowSize() override { return geometry.window; }
    TextureRecord* findTexture(const std::wstring& name) override;

    // The drawer's test options (see GLDrawerTestOptions).
    using TestOptions = GLDrawerTestOptions;
    // Draws what is collected, then takes the options.
    void setTestOptions(const TestOptions& options);
    const TestOptions& testOptions() const { return options; }

    // Renders a character the font's glyph map lacks into the font's atlas and registers it.
    GlyphMap::iterator glyphMissing(wchar_t character, GlyphMap& glyphs,
                                    const std::wstring& fontName) override;

protected:
    using ProgramEntry = typename ProgramTable<Uniforms>::Entry;

    // --- The hooks: what a drawer does in its own way.

    // True when the drawer has made what drawing quads needs (its shared vertex arrays);
    // every quad-drawing call draws nothing before. True here.
    virtual bool quadsReady() const;
    // The GL calls that draw the collected quads (the batch is not empty; flushBatch clears
    // it afterwards).
    virtual void drawBatch() = 0;
    // Makes the current program the one GL draws with again (a drawer that draws its batch
    // with a program of its own leaves that bound); called before a per-draw operation and
    // before the current program's uniforms are set. Does nothing here.
    virtual void restoreCurrentProgram();
    // The current program changed (or was replaced): what the drawer caches about the
    // program's uniforms is stale. Does nothing here.
    virtual void programChanged();
    // The frame has begun (the window is cleared, the model transform is the identity), or
    // ended (the batch is drawn, the bound texture forgotten): the drawer's own part.
    virtual void frameBegun() = 0;
    virtual void frameEnded() = 0;
    // Projects the game units from (0, 0) to (width, height) onto the viewport, y down; or,
    // for the render image, the whole game area as the drawer draws into it.
    virtual void projectArea(float width, float height) = 0;
    virtual void projectRenderImage() = 0;
    // The per-draw path of each quad-drawing call, taken when the call is not batched: the
    // record is drawable, the collected quads are drawn and the current program is bound.
    virtual void drawSpriteAlone(const Record& record, const TwoFloats& pos, const TwoFloats& scale,
                                 const ThreeFloats& colour, float alpha) = 0;
    virtual void drawRotatedAlone(const Record& record, const TwoFloats& pos, float angle,
                                  const TwoFloats& pivot, const TwoFloats& scale, const ThreeFloats& colour,
                                  float alpha) = 0;
    // The part's texture window runs from (left, top) to (right, bottom); its size in game
    // units (before the scale) is the record's times the fraction.
    struct PartWindow {
        float left, top, right, bottom;
        TwoFloats fraction;
    };
    virtual void drawPartAlone(const Record& record, const TwoFloats& pos, const PartWindow& part,
                               const TwoFloats& scale, const ThreeFloats& colour, float alpha) = 0;
    virtual void drawTiledAlone(const Record& record, const TwoFloats& pos, const TwoFloats& size,
                                const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                                const ThreeFloats& colour, float alpha) = 0;
    virtual void drawLineAlone(const Record& record, const TwoFloats& from, const TwoFloats& to,
                               const ThreeFloats& colour, float alpha) = 0;
    virtual void fillAlone(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                           float alpha) = 0;
    virtual void fillGradientAlone(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                                   const float bottom[4]) = 0;
    // A line's band from `from` to `to` (length game units apart, more than 0) as a quad of
    // the batch, in the drawer's own geometry for a line.
    virtual void batchLine(QuadBatch& quads, const Record& record, const TwoFloats& from, const TwoFloats& to,
                           float length, const float rgba[4]) = 0;
    // A texture, atlas region or glyph record has just entered the table; bufferUsage is the
    // GL buffer usage fitting how often the record may change. Does nothing here.
    virtual void recordAdded(Record& record, unsigned bufferUsage);
    // The records of a new atlas's regions, about to enter the table (in region order, all
    // on one new texture). Does nothing here.
    virtual void regionsMade(std::vector<Record>& records);
    // deleteTexture has removed these records (all on one GL texture, already deleted) from
    // the table, or a new atlas's records did not enter it. Does nothing here.
    virtual void recordsRemoved(std::uint32_t texture, const std::vector<Record>& removed);
    // How many layers the drawer can merge into one pass in its present state; 0 here.
    virtual int mergeableLayers() const;
    // True when the drawer's merged pass can draw the layer. True here.
    virtual bool layerMergeable(const BackgroundRun::Layer& layer) const;
    // Draws a run with at least one layer as one pass over the game area, the base colour
    // blended with each layer in order; false when it cannot (then it goes to the batch).
    // False here.
    virtual bool drawMergedBackground(const BackgroundRun& run);
    // A reduced font came or went: kept text built from the glyph records it had must be
    // built again. Does nothing here.
    virtual void textPagesChanged();

    // --- What the drawers call.

    // The record under the name. An unknown name is reported once on standard error and
    // gives an empty record (nothing to draw) without entering anything in the table.
    const Record& lookUp(const std::wstring& name) {
        auto found = textures.find(name);
        if (found != textures.end()) return found->second;
        reportUnknown("texture", name);
        return noRecord;
    }
    // Says once per name on standard error that nothing of that kind has the name.
    void reportUnknown(const char* kind, const std::wstring& name);
    // The record under the name, or the built-in line image's; null when neither can be drawn.
    Record* lineTexture(const std::wstring& name);
    // True when the drawer can draw the record (it has what drawing it needs).
    static bool drawable(const Record& record);
    // True when the next quad is collected instead of drawn on its own: batching is on, the
    // drawer's batch can draw (batchReady) and its own program is current.
    bool batchable() const { return options.batching && batchReady && programs.currentName() == ownProgram; }
    // The record's rectangle through the matrix into the batch, with its texture window.
    static void addRecordQuad(QuadBatch& batch, const MatrixStack::Matrix& matrix, const TextureRecord& r,
                              const float rgba[4]);
    // Draws the quads collected so far, if any, after the background run. Called before
    // anything that changes GL state the collected quads depend on (textures, blending,
    // programs, viewport, frame buffer) and before the window is read or cleared.
    void flushBatch();
    // Before an operation that draws on its own: the collected quads are drawn, the current
    // program is bound, and the window counts as drawn on.
    void perDraw();
    // The batch, made ready for a quad on the texture: a background run, collected quads on
    // another texture, or a full batch, are drawn first.
    QuadBatch& batchFor(std::uint32_t texture);
    // Draws the background run, if any: merged (drawMergedBackground), as a clear (a lone
    // opaque colour first on the window), or as quads of the batch.
    void endBackgroundRun();
    // The per-draw path's texture set-up for tiling: the wrap mode is switched to repeat on
    // the texture itself and stays so. It is also set when the texture has just been bound
    // (newlyBound), so that tiling does not depend on what was drawn before it in the frame.
    void repeatWhenTiled(std::uint32_t texture, bool newlyBound);
    // Clears the window to the colour (the frame then counts as drawn on).
    void clearWindowTo(const ThreeFloats& colour);
    // Makes the 1 x 1 opaque white texture that untextured quads sample in a batch, so that
    // colour quads and textured quads are drawn by the same program.
    void createWhiteTexture();
    // The first part of initialise: the display geometry, the extension loader, a cleared
    // window and the game area's viewport.
    void startInitialise(int windowWidth, int windowHeight, const GameArea& area);
    // Makes the built-in line image unless one is there already.
    void createDefaultLine();
    // Makes the render image (the game area's size) and enters its record, with the frame
    // buffer, texture and depth buffer in their members; nothing where frame buffers are
    // missing.
    void createRenderImage();
    void applyViewport(const DisplayGeometry::Viewport& viewport);
    // The records a layout's glyphs are drawn from: those named by the prefix and the glyph's
    // name, whose pictures reach `margin` game units (at text scale 1) left of and above the
    // glyph's place.
    struct GlyphRecords {
        const std::wstring* prefix = nullptr;
        float margin = 0.0f;
    };
    // Draws each glyph of a laid-out text as a sprite at pos plus its place, at the scale.
    void drawGlyphs(const TextLayout& layout, const GlyphRecords& records, const TwoFloats& pos, float scale,
                    const ThreeFloats& colour, float alpha);
    // The records a layout of the font is drawn from at the window's present size: the
    // font's own glyphs (empty prefix, no margin), or stand-ins (reducedGlyphNames) while a
    // reduced font stands in for them because the window shows a game unit smaller than
    // reducedTextBelowScale pixels. Makes the reduced font for the size text has on the
    // screen (again when that size changed; frees it when no longer needed) and the stand-in
    // records the layout lacks. A stand-in samples the same outline from the reduced font's
    // page, about one texel for each pixel it covers, over its glyph's rectangle in game
    // units and one texel more all round (so that linear filtering spreads the edges' ink
    // instead of cutting it off): layouts and text widths are the same at any window size.
    GlyphRecords glyphRecordsFor(FontEntry& font, const std::wstring& fontName, const TextLayout& layout);

    // Below this many window pixels per game unit text is drawn from a reduced font: a glyph
    // drawn from its full-size page at that scale samples only some of its texels, and thin
    // strokes fall between the pixel centres.
    static constexpr float reducedTextBelowScale = 0.75f;
    // The reduced font's em is at least this many pixels.
    static constexpr float smallestReducedPixels = 6.0f;
    // Name prefixes of the stand-in records and of the reduced font's own glyph regions.
    static inline const std::wstring reducedGlyphNames = L"-reduced-";
    static inline const std::wstring reducedFontNames = L"-reduced-font-";
    // Unit normal of the segment p -> q, (0, 0) for a zero-length segment.
    static TwoFloats segmentNormal(const TwoFloats& p, const TwoFloats& q);

    static inline const std::wstring defaultLineName = L"-default-line-";
    static inline const std::wstring frameBufferImageName = L"-frame-buffer-image-";

    // The empty record an unknown name stands for.
    static inline const Record noRecord{};

    const GLCalls& gl;
    DisplayGeometry geometry;
    std::map<std::wstring, Record> textures;
    ProgramTable<Uniforms> programs;
    // The program drawing is batched under (see the constructor).
    const std::wstring ownProgram;
    std::map<std::wstring, FontEntry> fonts;
    std::map<Blending, BlendMode*> blendModes;
    // Unknown names already reported, by kind.
    Report::Once unknownNames;
    FontAtlas::Creator* fontCreator = nullptr;
    TextLayout ownLayout;
    std::uint32_t frameBuffer = 0, frameBufferTexture = 0, depthBuffer = 0;
    std::uint32_t boundTexture = 0;  // 0: none known
    // Textures whose wrap mode drawTiled has switched to repeat.
    std::set<std::uint32_t> repeatingTextures;
    std::uint32_t whiteTexture = 0;
    // The model transform the drawing calls go through (the transform calls keep it); the
    // batch's quads are transformed by it on the CPU.
    MatrixStack modelview;
    QuadBatch batch;
    // The drawer's batch can draw: the drawer made what drawBatch needs.
    bool batchReady = false;
    BackgroundRun background;
    // A sub-viewport is set: the game area is not the viewport's.
    bool subViewportSet = false;
    // Nothing has been drawn since beginFrame cleared the window, and drawing still goes to
    // the whole window (not a sub-viewport or the render image).
    bool windowUntouched = false;
    // Drawing goes to the render image.
    bool renderImageBound = false;
    Blending blendModeSet = Blending::Normal;  // the last setBlendMode
    bool loaderReady = false;
    TestOptions options;

private:
    // The em in pixels of the font's reduced stand-in at the window's present size; 0 when
    // the font's own glyphs are drawn.
    float reducedPixelSize(float pixelSize) const;
    // Renders the font again at the reduced size into font.reduced, with its first page;
    // a font that fails keeps an entry without pages, so that it is not tried every frame.
    void openReducedFont(FontEntry& font, const std::wstring& fontName, float pixelSize);
    // Deletes the reduced font's pages with every record on them, stand-ins included.
    void dropReducedFont(FontEntry& font);
    // Enters the glyph's stand-in record under its name, rendering the glyph into the
    // reduced font first if it is not there yet.
    void addStandIn(FontEntry& font, const PlacedGlyph& glyph);
    // Deletes a GL texture with every record on it.
    void deletePage(std::uint32_t texture);

    std::wstring glyphName;  // a stand-in's name, built in place for every glyph drawn

    // True when the rectangle, drawn through m under normal blending, covers the whole area.
    bool coversArea(const TwoFloats& pos, const TwoFloats& size, const std::array<float, 16>& m) const;
    // The background run. The batched fillRect and drawTiled offer their draw first (pos and
    // size in game units through the model transform m); true when the run took it. An
    // opaque colour over the whole area starts a run (drawing what came before), whole-area
    // layers join it while the drawer can merge them, and anything else ends it.
    bool collectFill(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour, float alpha,
                     const std::array<float, 16>& m);
    bool collectTiled(std::uint32_t texture, const TwoFloats& pos, const TwoFloats& size,
                      const TwoFloats& textureOrigin, const TwoFloats& textureSize, const ThreeFloats& colour,
                      float alpha, const std::array<float, 16>& m);
    // True when an opaque rectangle from pos over size, drawn through the model transform m,
    // would be the first thing on the whole window since beginFrame cleared it, under normal
    // blending: then clearing the window to its colour gives the same picture without a
    // blended pass over every pixel (the game's backgrounds start so).
    bool coversUntouchedWindow(const TwoFloats& pos, const TwoFloats& size, float alpha,
                               const std::array<float, 16>& m) const;
    // Binds the texture and switches its wrap mode to repeat (for collected quads on it too:
    // a caller with quads collected draws them first).
    void makeRepeating(std::uint32_t texture);
    // Takes the layer into the run, or ends the run when the layer cannot join it.
    bool addLayer(const BackgroundRun::Layer& layer);
    // The run's base and layers as quads of the batch.
    void batchRun(const BackgroundRun& run);
};
