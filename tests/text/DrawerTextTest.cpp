// Text through both drawers on a real OpenGL context: glyph pixels land where the layout
// puts them, kept layouts survive 1800 frames without use, and fonts that cannot load draw
// nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "render/Drawer.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/GameArea.h"
#include "support/GLTestContext.h"
#include "support/XvfbServer.h"
#include "text/BrokenFontFiles.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

static const int windowWidth = 640;  // pixels, also the game area in game units
static const int windowHeight = 360;

static std::wstring shippedFont() {
    return joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf");
}

// The coverage of every glyph of one font, rendered by an atlas of our own at the same size
// as the drawer's, so the expected pixels come from the same font file independently of the
// drawer's textures.
class ReferenceGlyphs : public TextLayout::MissingGlyphCallback {
public:
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> alpha;
    };

    ReferenceGlyphs(float pixelSize, const std::wstring& fontName)
        : atlas(shippedFont(), pixelSize, glyphs, fontName) {
        const int side = atlas.side();
        for (int k = 0; k < atlas.regionCount; ++k) {
            const AtlasRegion& region = atlas.regions[k];
            Coverage coverage;
            coverage.width = static_cast<int>(region.width * side);
            coverage.height = static_cast<int>(region.height * side);
            const int x0 = static_cast<int>(region.x * side), y0 = static_cast<int>(region.y * side);
            for (int y = 0; y < coverage.height; ++y)
                for (int x = 0; x < coverage.width; ++x)
                    coverage.alpha.push_back(atlas.imageData[((y0 + y) * side + x0 + x) * 4 + 3]);
            byName[region.name] = coverage;
        }
        delete[] atlas.imageData;
    }

    GlyphMap::iterator glyphMissing(wchar_t c, GlyphMap& map, const std::wstring&) override {
        AtlasRegion* region = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        bool newPage = false;
        atlas.addGlyph(c, map, region, pixels, width, height, newPage);
        if (region == nullptr) return map.end();
        Coverage coverage;
        coverage.width = static_cast<int>(region->width * atlas.side());
        coverage.height = static_cast<int>(region->height * atlas.side());
        for (int y = 0; y < coverage.height; ++y)
            for (int x = 0; x < coverage.width; ++x)
                coverage.alpha.push_back(pixels[(y * width + x) * 4 + 3]);
        byName[region->name] = coverage;
        delete[] pixels;
        return map.find(c);
    }

    GlyphMap glyphs;
    FreetypeFontAtlas atlas;
    std::map<std::wstring, Coverage> byName;
};

struct DrawerKind {
    const char* name;
    std::function<std::shared_ptr<Drawer>()> make;
    bool needsShaders;
};

// Names the drawer in failure messages.
static void PrintTo(const DrawerKind& kind, std::ostream* out) {
    *out << kind.name;
}

static std::string kindName(const testing::TestParamInfo<DrawerKind>& info) {
    return info.param.name;
}

class DrawerText : public testing::TestWithParam<DrawerKind> {
protected:
    void SetUp() override {
        XvfbServer::ensure();
        context = std::make_unique<GLTestContext>(windowWidth, windowHeight);
        ASSERT_TRUE(context->ok()) << context->error();
        if (GetParam().needsShaders) {
            ASSERT_TRUE(glesDrawerUsable()) << "no OpenGL 2.0 with vertex array objects here";
        }
        drawer = GetParam().make();
        const GameArea area{windowWidth, windowHeight, false};
        drawer->initialise(windowWidth, windowHeight, area);
    }
    void TearDown() override {
        drawer.reset();
        context.reset();
    }

    GLTestContext::Picture screen() {
        std::vector<unsigned char> rgb;
        drawer->readScreenPixels(rgb);
        return context->wrap(rgb);
    }

    // Draws one frame with `draw` and returns what the window shows.
    GLTestContext::Picture frame(const std::function<void()>& draw) {
        drawer->beginFrame();
        draw();
        GLTestContext::Picture picture = screen();
        drawer->endFrame();
        context->swap();
        return picture;
    }

    // Checks the picture against the reference layout drawn at `pos`: inside a glyph's box
    // the brightness is the glyph's coverage (white on black), outside every box it is black.
    // Glyphs stand at fractional x, so the drawn pixels are the coverage sampled between two
    // texels; the columns at a box's edges (which also sample outside the glyph) and pixels
    // where boxes overlap are not compared.
    void expectGlyphsWhereTheLayoutPutsThem(const GLTestContext::Picture& picture, const TextLayout& layout,
                                            const ReferenceGlyphs& reference, int posX, int posY) {
        const int unowned = -1, skipped = -2;
        std::vector<int> owners(static_cast<std::size_t>(windowWidth) * windowHeight, unowned);
        auto claim = [&](int x, int y, int glyph) {
            ASSERT_TRUE(x >= 0 && x < windowWidth && y >= 0 && y < windowHeight) << "text leaves the window";
            int& owner = owners[y * windowWidth + x];
            owner = owner == unowned ? glyph : skipped;
        };
        for (std::size_t g = 0; g < layout.size(); ++g) {
            const auto found = reference.byName.find(layout[g].regionName);
            ASSERT_NE(found, reference.byName.end());
            const int w = found->second.width, h = found->second.height;
            if (w == 0 || h == 0) continue;
            const float left = posX + layout[g].x;
            const int top = posY + static_cast<int>(layout[g].y);
            const int firstColumn = static_cast<int>(std::floor(left)) - 1;
            const int lastColumn = static_cast<int>(std::ceil(left + w)) + 1;
            for (int y = top; y < top + h; ++y)
                for (int x = firstColumn; x <= lastColumn; ++x) {
                    const int i = static_cast<int>(std::floor(x - left));
                    const bool interior = i >= 0 && i + 1 < w;
                    claim(x, y, interior ? static_cast<int>(g) : skipped);
                }
        }
        int compared = 0, bright = 0;
        for (int y = 0; y < windowHeight; ++y)
            for (int x = 0; x < windowWidth; ++x) {
                const int owner = owners[y * windowWidth + x];
                const GLTestContext::Rgb seen = picture.at(x, y);
                if (owner == unowned) {
                    ASSERT_TRUE(seen.r < 8 && seen.g < 8 && seen.b < 8)
                        << "lit pixel outside every glyph at " << x << ", " << y;
                } else if (owner >= 0) {
                    const PlacedGlyph& glyph = layout[owner];
                    const ReferenceGlyphs::Coverage& coverage = reference.byName.at(glyph.regionName);
                    const float offset = x - (posX + glyph.x);
                    const int i = static_cast<int>(std::floor(offset));
                    const float f = offset - i;
                    const int row = y - posY - static_cast<int>(glyph.y);
                    const unsigned char* texels = &coverage.alpha[row * coverage.width];
                    const float expected = (1 - f) * texels[i] + f * texels[i + 1];
                    ASSERT_NEAR(seen.r, expected, 6) << "at " << x << ", " << y << " in glyph " << owner;
                    ASSERT_EQ(seen.r, seen.g) << "glyphs are white";
                    ASSERT_EQ(seen.r, seen.b) << "glyphs are white";
                    ++compared;
                    bright += seen.r > 200 ? 1 : 0;
                }
            }
        EXPECT_GT(compared, 1000);
        EXPECT_GT(bright, 300);
    }

    std::unique_ptr<GLTestContext> context;
    std::shared_ptr<Drawer> drawer;
};

TEST_P(DrawerText, DrawnTextShowsWhiteGlyphPixelsWhereTheLayoutPutsThem) {
    drawer->loadFont(L"LeagueGothic", 64, L"Font0");
    // "É" is not on the first page: the drawer renders it into the page on first use.
    const std::wstring text = L"Hi: 42!\n[\u00C9sc]";
    const ThreeFloats white(1, 1, 1);
    const GLTestContext::Picture picture = frame(
        [&] { drawer->drawText(text, L"Font0", TwoFloats(40, 100), 600, TextAlignment::Left, 1, white, 1); });

    ReferenceGlyphs reference(64, L"Font0");
    TextLayout expected;
    expected.layout(text, reference.glyphs, 600, 1, TextAlignment::Left, L"Font0", &reference);
    ASSERT_EQ(expected.size(), 12u);
    expectGlyphsWhereTheLayoutPutsThem(picture, expected, reference, 40, 100);

    // The same text centred in a kept layout lands where the centred layout puts it.
    TextLayout kept;
    const GLTestContext::Picture centred = frame([&] {
        drawer->drawCachedText(text, L"Font0", kept, TwoFloats(20, 100), 600, TextAlignment::Centre, 1, white,
                               1);
    });
    TextLayout expectedCentred;
    expectedCentred.layout(text, reference.glyphs, 600, 1, TextAlignment::Centre, L"Font0", &reference);
    expectGlyphsWhereTheLayoutPutsThem(centred, expectedCentred, reference, 20, 100);
}

TEST_P(DrawerText, GlyphsThatFillTheFirstPageGoOnNewPagesAndStillDrawWhereTheLayoutPutsThem) {
    // At a size whose cells are 25 pixels the first page is 256 pixels and nearly full, so
    // the font's other characters need further pages.
    float size = 0;
    for (float s = 12.0f; s <= 40.0f && size == 0; s += 0.25f) {
        GlyphMap probe;
        FreetypeFontAtlas atlas(shippedFont(), s, probe, L"Probe");
        if (std::max(atlas.cellWidth(), atlas.rowHeight()) == 25) size = s;
        delete[] atlas.imageData;
    }
    ASSERT_GT(size, 0);
    ReferenceGlyphs reference(size, L"Small");
    ASSERT_EQ(reference.atlas.side(), 256);
    std::wstring text;
    for (wchar_t c = 0xC0; c <= 0x17E; ++c) text += c;   // accented Latin letters
    for (wchar_t c = 0x410; c <= 0x44F; ++c) text += c;  // Cyrillic letters
    drawer->loadFont(L"LeagueGothic", size, L"Small");
    const ThreeFloats white(1, 1, 1);
    const GLTestContext::Picture picture = frame(
        [&] { drawer->drawText(text, L"Small", TwoFloats(10, 40), 620, TextAlignment::Left, 1, white, 1); });

    TextLayout expected;
    expected.layout(text, reference.glyphs, 620, 1, TextAlignment::Left, L"Small", &reference);
    ASSERT_EQ(expected.size(), text.size() - 2);  // the font lacks U+014A and U+014B: they take no place
    // The last glyph lies on a page of its own, beyond the first.
    const TextureRecord* first = drawer->findTexture(L"SmallA");
    const TextureRecord* last = drawer->findTexture(std::wstring(L"Small") + text.back());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(first->texture, last->texture);
    expectGlyphsWhereTheLayoutPutsThem(picture, expected, reference, 10, 40);
}

TEST_P(DrawerText, AKeptLayoutSurvives1800FramesWithoutUseAndIsRebuiltAfterThe1801st) {
    drawer->loadFont(L"LeagueGothic", 32, L"Font1");
    const ThreeFloats white(1, 1, 1);
    TextLayout kept;
    auto drawKept = [&](const std::wstring& text) {
        return frame([&] {
            drawer->drawCachedText(text, L"Font1", kept, TwoFloats(0, 200), 640, TextAlignment::Centre, 1,
                                   white, 1);
        });
    };
    const GLTestContext::Picture first = drawKept(L"Click to Start/[Escape] to Quit");
    ASSERT_GT(first.countLit(), 500);
    ASSERT_FALSE(kept.empty());
    const std::size_t glyphCount = kept.size();

    GLESDrawer* shaderDrawer = dynamic_cast<GLESDrawer*>(drawer.get());
    if (shaderDrawer != nullptr) {
        ASSERT_EQ(shaderDrawer->textGeometry().size(), 1u);  // the kept layout is the only one
    }
    // drawKept ended one frame already; 1799 more make 1800 frames without the layout drawn.
    for (int k = 1; k < 1800; ++k) {
        drawer->beginFrame();
        drawer->endFrame();
    }
    if (shaderDrawer != nullptr) {
        EXPECT_EQ(shaderDrawer->textGeometry().size(), 1u) << "evicted before 1800 frames";
    }
    drawer->beginFrame();
    drawer->endFrame();
    if (shaderDrawer != nullptr) {
        EXPECT_EQ(shaderDrawer->textGeometry().size(), 0u) << "kept past the 1801st frame";
    }

    // The next draw rebuilds the geometry from the kept layout; the new text is ignored
    // because the layout is not empty.
    const GLTestContext::Picture again = drawKept(L"something else entirely");
    EXPECT_EQ(kept.size(), glyphCount);
    if (shaderDrawer != nullptr) {
        EXPECT_EQ(shaderDrawer->textGeometry().size(), 1u);
    }
    EXPECT_EQ(again.rgb, first.rgb);

    // Emptying the layout makes the next draw lay the new text out.
    kept.clear();
    const GLTestContext::Picture changed = drawKept(L"Hi: 1");
    EXPECT_LT(kept.size(), glyphCount);
    EXPECT_NE(changed.rgb, first.rgb);
}

TEST_P(DrawerText, TextInAWindowAQuarterOfTheGameAreaKeepsTheInkOfEveryGlyphAndFullSizeComesBack) {
    // The game's two fonts in a window a quarter of the game area's width. A glyph drawn from
    // its full-size page at that scale samples two texels of every four, so strokes about as
    // thin as that (the small font's 'i', ':', '|', ',') fall between the pixel centres, or
    // not, by where the text stands. Drawn right, each glyph's on-screen box holds the ink of
    // its full-size coverage shrunk by the scale in both directions, wherever it stands.
    const std::wstring text = L"Hi: 0 |il,.!";
    const ThreeFloats white(1, 1, 1);
    struct Font {
        const wchar_t* name;
        float size;
    };
    const Font fonts[] = {{L"Font0", 64}, {L"Font1", 32}};
    constexpr int quarter = 4;  // game units per window pixel
    // Four lines, a game unit (a quarter pixel) further right each.
    constexpr int lines = 4;
    constexpr float firstX = 20, firstBaseline = 70, lineSpacing = 80;
    context->resize(windowWidth / quarter, windowHeight / quarter);
    drawer->resizeWindow(windowWidth / quarter, windowHeight / quarter);
    for (const Font& font : fonts) {
        SCOPED_TRACE(toUtf8(font.name));
        drawer->loadFont(L"LeagueGothic", font.size, font.name);
        ReferenceGlyphs reference(font.size, font.name);
        TextLayout expected;
        expected.layout(text, reference.glyphs, 600, 1, TextAlignment::Left, font.name, &reference);
        ASSERT_EQ(expected.size(), text.size());
        TextLayout kept[lines];
        const bool cached[] = {false, true};
        for (bool keep : cached) {
            SCOPED_TRACE(keep ? "drawCachedText" : "drawText");
            const GLTestContext::Picture picture = frame([&] {
                for (int line = 0; line < lines; ++line) {
                    const TwoFloats pos(firstX + line, firstBaseline + line * lineSpacing);
                    if (keep) {
                        drawer->drawCachedText(text, font.name, kept[line], pos, 600, TextAlignment::Left, 1,
                                               white, 1);
                    } else {
                        drawer->drawText(text, font.name, pos, 600, TextAlignment::Left, 1, white, 1);
                    }
                }
            });
            ASSERT_EQ(picture.width, windowWidth / quarter);
            // Ink in window pixels: brightness summed, 1 for a pixel of full white.
            auto inkIn = [&](float left, float top, float right, float bottom) {
                double ink = 0;
                for (int y = std::max(0, static_cast<int>(std::floor(top)));
                     y < std::min(picture.height, static_cast<int>(std::ceil(bottom))); ++y)
                    for (int x = std::max(0, static_cast<int>(std::floor(left)));
                         x < std::min(picture.width, static_cast<int>(std::ceil(right))); ++x)
                        ink += picture.at(x, y).r / 255.0;
                return ink;
            };
            double allExpected = 0;
            for (int line = 0; line < lines; ++line) {
                for (std::size_t g = 0; g < expected.size(); ++g) {
                    const ReferenceGlyphs::Coverage& coverage = reference.byName.at(expected[g].regionName);
                    if (coverage.width == 0) continue;
                    double full = 0;
                    for (unsigned char alpha : coverage.alpha) full += alpha / 255.0;
                    const double shrunk = full / (quarter * quarter);
                    allExpected += shrunk;
                    const float left = (firstX + line + expected[g].x) / quarter;
                    const float top = (firstBaseline + line * lineSpacing + expected[g].y) / quarter;
                    const double seen = inkIn(left, top, left + static_cast<float>(coverage.width) / quarter,
                                              top + static_cast<float>(coverage.height) / quarter);
                    EXPECT_GT(seen, 0.7 * shrunk) << "line " << line << ", glyph " << g << " ('"
                                                  << static_cast<char>(expected[g].character)
                                                  << "') lost its ink: " << seen << " of " << shrunk;
                }
            }
            // Nothing is lost overall and nothing is added: the whole window's ink is the text's.
            const double all =
                inkIn(0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height));
            EXPECT_NEAR(all, allExpected, 0.15 * allExpected);
        }
    }

    ReferenceGlyphs reference(64, L"Font0");
    TextLayout expected;
    expected.layout(text, reference.glyphs, 600, 1, TextAlignment::Left, L"Font0", &reference);
    TextLayout kept;
    // Back at full size, text is drawn from the font's own pages again, texel for pixel.
    context->resize(windowWidth, windowHeight);
    drawer->resizeWindow(windowWidth, windowHeight);
    const GLTestContext::Picture full = frame(
        [&] { drawer->drawText(text, L"Font0", TwoFloats(40, 100), 600, TextAlignment::Left, 1, white, 1); });
    expectGlyphsWhereTheLayoutPutsThem(full, expected, reference, 40, 100);
    kept.clear();
    const GLTestContext::Picture keptFull = frame([&] {
        drawer->drawCachedText(text, L"Font0", kept, TwoFloats(40, 100), 600, TextAlignment::Left, 1, white,
                               1);
    });
    expectGlyphsWhereTheLayoutPutsThem(keptFull, expected, reference, 40, 100);
}

TEST_P(DrawerText, FontsThatAreMissingDamagedOrUnloadedDrawNothing) {
    // Damaged font files where the look-up finds them first: the user's own font folder.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tundrelix-drawer-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(data / "fonts");
    std::ifstream in(toUtf8(shippedFont()), std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 1000u);
    // Each damaged file under its own name, and one name that no file carries.
    std::vector<std::pair<std::string, std::wstring>> fonts;
    int index = 0;
    for (const BrokenFontFile& broken : brokenFontFiles(font)) {
        const std::string name = "Broken" + std::to_string(index++);
        std::ofstream(data / "fonts" / (name + ".otf"), std::ios::binary) << broken.bytes;
        fonts.emplace_back(broken.what, fromUtf8(name));
    }
    fonts.emplace_back("no such font", L"NoSuchFont");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    const ThreeFloats white(1, 1, 1);
    for (const auto& [what, file] : fonts) {
        SCOPED_TRACE(what);
        drawer->loadFont(file, 32, L"Broken");
        TextLayout kept;
        const GLTestContext::Picture picture = frame([&] {
            drawer->drawText(L"Score: 10", L"Broken", TwoFloats(10, 100), 600, TextAlignment::Left, 1, white,
                             1);
            drawer->drawCachedText(L"Score: 10", L"Broken", kept, TwoFloats(10, 200), 600,
                                   TextAlignment::Left, 1, white, 1);
        });
        EXPECT_EQ(picture.countLit(), 0);
        EXPECT_TRUE(kept.empty());
        EXPECT_EQ(drawer->findTexture(L"BrokenS"), nullptr);
    }
    if (previous) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);

    // A font that did load draws until it is unloaded, and nothing afterwards.
    drawer->loadFont(L"LeagueGothic", 32, L"Font1");
    EXPECT_GT(frame([&] {
                  drawer->drawText(L"Pickup", L"Font1", TwoFloats(10, 100), 600, TextAlignment::Left, 1,
                                   white, 1);
              }).countLit(),
              100);
    drawer->unloadFont(L"Font1");
    EXPECT_EQ(drawer->findTexture(L"Font1P"), nullptr);
    EXPECT_EQ(frame([&] {
                  drawer->drawText(L"Pickup", L"Font1", TwoFloats(10, 100), 600, TextAlignment::Left, 1,
                                   white, 1);
              }).countLit(),
              0);
}

TEST_P(DrawerText, AnUnknownFontNameIsReportedOnceAndDrawsNothing) {
    drawer->loadFont(L"LeagueGothic", 32, L"Font1");
    const ThreeFloats white(1, 1, 1);
    Report::Capture captured;
    for (int round = 0; round < 2; ++round) {
        TextLayout kept;
        const GLTestContext::Picture picture = frame([&] {
            drawer->drawText(L"Score: 10", L"Nowhere", TwoFloats(10, 100), 600, TextAlignment::Left, 1, white,
                             1);
            drawer->drawCachedText(L"Score: 10", L"Elsewhere", kept, TwoFloats(10, 200), 600,
                                   TextAlignment::Left, 1, white, 1);
            drawer->drawCachedText(L"Score: 10", L"Nowhere", kept, TwoFloats(10, 300), 600,
                                   TextAlignment::Left, 1, white, 1);
        });
        EXPECT_EQ(picture.countLit(), 0);
        EXPECT_TRUE(kept.empty());
        // The font that is there draws, and says nothing.
        EXPECT_GT(frame([&] {
                      drawer->drawText(L"Pickup", L"Font1", TwoFloats(10, 100), 600, TextAlignment::Left, 1,
                                       white, 1);
                  }).countLit(),
                  100);
    }
    EXPECT_EQ(captured.take(),
              "Tundrelix: no font is named \"Nowhere\"; nothing is made for it\n"
              "Tundrelix: no font is named \"Elsewhere\"; nothing is made for it\n");
    EXPECT_EQ(drawer->findTexture(L"NowhereP"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    BothDrawers, DrawerText,
    testing::Values(DrawerKind{"Shader", [] { return std::make_shared<GLESDrawer>(); }, true},
                    DrawerKind{"FixedFunction", [] { return std::make_shared<GLImmediateDrawer>(); }, false}),
    kindName);
