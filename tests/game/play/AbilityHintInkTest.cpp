// The ability hint under the panel, laid out with the shipped font as the drawer lays it out:
// its ink stays inside the window, under the panel and within the hexagon's width (clear of its
// slanted sides) for every ability, on either input device, at every shape of the game area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "PlayStateFixture.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

namespace {

// The ink of a drawn text: glyph pictures from their left column to their right, from the top
// of the tallest to a descender's depth below the baseline.
struct Ink {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

class HintFont {
public:
    HintFont() : atlas(fontPath(), pixels, glyphs, L"Font1") {}
    // No drawer takes the page over, so it is given back here.
    ~HintFont() { delete[] atlas.imageData; }
    HintFont(const HintFont&) = delete;
    HintFont& operator=(const HintFont&) = delete;

    // The ink of each glyph of the text, and of the whole text.
    std::vector<Ink> glyphInks(const DrawerCall& call) {
        TextLayout layout;
        layout.layout(call.text, glyphs, call.maxWidth, call.value, call.alignment, call.name, nullptr);
        std::vector<Ink> inks;
        for (const PlacedGlyph& glyph : layout) {
            const GlyphInfo& info = glyphs.at(glyph.character);
            if (info.width <= 0.0f) continue;  // a space
            Ink ink;
            ink.left = call.pos.x + glyph.x;
            ink.right = ink.left + std::ceil(info.width) * call.value;
            ink.top = call.pos.y + glyph.y;
            ink.bottom = call.pos.y + glyph.y + info.top * call.value + 0.3f * pixels * call.value;
            inks.push_back(ink);
        }
        return inks;
    }
    static Ink whole(const std::vector<Ink>& inks) {
        Ink all;
        for (const Ink& ink : inks) {
            all.left = std::min(all.left, ink.left);
            all.right = std::max(all.right, ink.right);
            all.top = std::min(all.top, ink.top);
            all.bottom = std::max(all.bottom, ink.bottom);
        }
        return all;
    }

private:
    static std::wstring fontPath() { return joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf"); }
    static constexpr float pixels = 32.0f;  // the small font's size
    GlyphMap glyphs;
    FreetypeFontAtlas atlas;
};

// The panel's hexagon is 128 units high with its corners up and down, at the right edge of the
// area: its slanted lower sides run from the side corners, 55.4 units either way of its centre
// line and 96 units down, to the bottom corner under the centre line.
constexpr float hexagonCentreFromRight = 64.0f;
constexpr float hexagonHalfWidth = 55.4f;
constexpr float hexagonSideCornersDown = 96.0f;

}  // namespace

class AbilityHintInk : public PlayStateFixture {};

TEST_F(AbilityHintInk, EveryHintStaysInsideTheWindowAndClearOfThePanelOnEitherDeviceAtEveryShape) {
    HintFont font;
    const TwoFloats shapes[] = {{1280.0f, 960.0f}, {1280.0f, 800.0f}, {1280.0f, 720.0f}, {1680.0f, 720.0f},
                                {2560.0f, 720.0f}};
    const Ability abilities[] = {Ability::clipboard, Ability::undo, Ability::selectAll};
    const InputDevice devices[] = {InputDevice::keyboardAndMouse, InputDevice::gamepad};
    for (const TwoFloats& shape : shapes) {
        for (Ability ability : abilities) {
            for (InputDevice device : devices) {
                const std::wstring& hint = GamePlayState::abilityHint(ability, device);
                SCOPED_TRACE(toUtf8(hint) + " at " + std::to_string(shape.x) + " x " + std::to_string(shape.y));
                drawer->virtualArea = shape;
                state->ability = ability;
                state->inputDeviceChanged(device);
                drawer->clearCalls();
                state->draw(drawer);
                const std::vector<DrawerCall> texts = drawer->callsOf("drawCachedText");
                const auto drawn = std::find_if(texts.begin(), texts.end(),
                                                [&](const DrawerCall& call) { return call.text == hint; });
                ASSERT_NE(drawn, texts.end());
                const std::vector<Ink> glyphs = font.glyphInks(*drawn);
                const Ink ink = HintFont::whole(glyphs);
                ASSERT_LT(ink.left, ink.right) << "nothing of the hint was laid out";
                EXPECT_LE(ink.right, shape.x) << "the hint leaves the window at the right edge";
                // Under the panel and within the hexagon's width: clear of its sides, and inside
                // the window.
                const float centre = shape.x - hexagonCentreFromRight;
                EXPECT_GE(ink.left, centre - hexagonHalfWidth) << "the hint runs into the hexagon's left side";
                EXPECT_LE(ink.right, centre + hexagonHalfWidth) << "the hint runs into the hexagon's right side";
                EXPECT_GT(ink.top, hexagonSideCornersDown);
                EXPECT_LE(ink.bottom, shape.y);
                // Legible: no smaller than three quarters of the small font.
                EXPECT_GE(drawn->value, 0.75f);
            }
        }
    }
}
