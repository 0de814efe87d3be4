// TextLayoutFuzzer: any text at any width and scale, over glyph maps with any metrics
// (infinities and NaN included), lays out in finite time and places every character that
// has a glyph exactly once, in text order; only spaces at wrap points may be dropped.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "text/TextLayout.h"

namespace {

// The glyphs a font "has" but has not rendered yet: rendered on first use, like a drawer.
class LateGlyphs : public TextLayout::MissingGlyphCallback {
public:
    GlyphMap::iterator glyphMissing(wchar_t character, GlyphMap& glyphs, const std::wstring&) override {
        if (!available.count(character)) return glyphs.end();
        GlyphInfo info = metrics;
        info.regionName = std::wstring(L"late") + character;
        return glyphs.emplace(character, info).first;
    }
    std::set<wchar_t> available;
    GlyphInfo metrics;
};

// A small alphabet, so that characters repeat and spaces and line feeds are common.
const wchar_t alphabet[] = {L' ', L' ', L'\n', L'a', L'b', L'c', L'W', L'.', L'-', 0x00E9, 0x4E2D};

GlyphInfo consumeMetrics(FuzzedDataProvider& input) {
    GlyphInfo info;
    info.width = input.ConsumeFloatingPoint<float>();
    info.bearingX = input.ConsumeFloatingPoint<float>();
    info.advance = input.ConsumeFloatingPoint<float>();
    info.top = input.ConsumeFloatingPoint<float>();
    info.lineHeight = input.ConsumeFloatingPoint<float>();
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    GlyphMap glyphs;
    LateGlyphs late;
    const int glyphCount = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < glyphCount; ++i) {
        const wchar_t c = input.PickValueInArray(alphabet);
        GlyphInfo info = consumeMetrics(input);
        info.regionName = std::wstring(L"g") + c;
        glyphs[c] = info;
    }
    const int lateCount = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < lateCount; ++i) late.available.insert(input.PickValueInArray(alphabet));
    late.metrics = consumeMetrics(input);
    const float maxWidth = input.ConsumeFloatingPoint<float>();
    const float scale = input.ConsumeFloatingPoint<float>();
    const auto alignment = static_cast<TextAlignment>(input.ConsumeIntegralInRange(-1, 4));
    std::wstring text;
    while (input.remaining_bytes() > 0 && text.size() < 4096) {
        if (input.ConsumeBool())
            text.push_back(input.PickValueInArray(alphabet));
        else
            text.push_back(static_cast<wchar_t>(input.ConsumeIntegralInRange<std::uint32_t>(1, 0x10FFFF)));
    }

    TextLayout layout;
    layout.layout(text, glyphs, maxWidth, scale, alignment, L"Font0", &late);
    FUZZ_CHECK(layout.size() <= text.size());

    // What should be placed: every character other than a line feed that has a glyph now.
    std::wstring expected;
    for (wchar_t c : text)
        if (c != L'\n' && glyphs.count(c)) expected.push_back(c);
    std::size_t next = 0;
    for (const PlacedGlyph& glyph : layout) {
        while (next < expected.size() && expected[next] != glyph.character) {
            FUZZ_CHECK(expected[next] == L' ');  // only a space can be left out
            ++next;
        }
        FUZZ_CHECK(next < expected.size());
        ++next;
    }
    for (; next < expected.size(); ++next) FUZZ_CHECK(expected[next] == L' ');
    return 0;
}
