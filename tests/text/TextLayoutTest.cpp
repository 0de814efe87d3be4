// Text layout on a small hand-made glyph map: line feeds, wrapping, alignment, missing glyphs
// and widths too narrow for a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "text/TextLayout.h"

// Letters advance 10 (no bearing), the space 5, "i" 4 with a bearing of 1, "W" 20 with a
// bearing of 2 and a taller line. Lines are 12 high; letters stand 8 above the baseline.
static GlyphMap handMadeGlyphs() {
    // Characters outside this small set have no entry here, so "?" and "x" in the tests below
    // count as missing glyphs.
    GlyphMap glyphs;
    // The glyph width is one less than the advance, which keeps it apart from advance minus
    // bearing: "W" gets a width of 19, while its pen step is 20 - 2 = 18. A layout that stepped by
    // the wrong one would miss the expected positions.
    auto add = [&](wchar_t c, float advance, float bearingX, float top, float lineHeight) {
        GlyphInfo info;
        info.regionName = std::wstring(L"Test") + c;
        info.width = advance - 1.0f;
        info.bearingX = bearingX;
        info.advance = advance;
        info.top = top;
        info.lineHeight = lineHeight;
        glyphs[c] = info;
    };
    add(L' ', 5, 0, 0, 12);
    for (wchar_t c = L'a'; c <= L'h'; ++c) add(c, 10, 0, 8, 12);
    add(L'i', 4, 1, 9, 12);
    add(L'W', 20, 2, 9, 16);
    return glyphs;
}

// The part of a placed glyph that the position tests compare. Region name and width are left out
// here and have a test of their own.
struct Placed {
    wchar_t character;
    float x;
    float y;
};

static std::vector<Placed> placedOf(const TextLayout& layout) {
    std::vector<Placed> result;
    for (const PlacedGlyph& glyph : layout) result.push_back({glyph.character, glyph.x, glyph.y});
    return result;
}

// Compares in layout order, so the order of the glyphs matters as well as their positions. The
// size assertion guards the indexing below; when it fails it returns from this helper only, and
// the calling test goes on.
static void expectPlaced(const TextLayout& layout, const std::vector<Placed>& expected) {
    const std::vector<Placed> actual = placedOf(layout);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(actual[k].character, expected[k].character);
        EXPECT_FLOAT_EQ(actual[k].x, expected[k].x);
        EXPECT_FLOAT_EQ(actual[k].y, expected[k].y);
    }
}

struct LayoutCase {
    const char* what;
    std::wstring text;
    float maxWidth;
    float scale;
    int alignment;  // the TextAlignment value
    std::vector<Placed> expected;
};

TEST(TextLayout, PlacesGlyphsAsTheTableOfCasesSays) {
    // An expected y is the baseline of the line minus the glyph's top. In the first case the
    // baselines are 0 and 12, so the letters sit at 0 - 8 = -8 and 12 - 8 = 4. At scale 2 the
    // second baseline is 24, but the top still counts as 8, which gives 16. In the "abW" case both
    // wraps go down by 16, so "b" is at 16 - 8 = 8 and "W" at 32 - 9 = 23.
    const std::vector<LayoutCase> cases = {
        {"a line feed starts the next line one line height lower at pen x 0",
         L"a\nb",
         100,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 4}}},
        {"a line feed at scale 2 moves down twice the line height; top stays unscaled",
         L"a\nb",
         100,
         2,
         0,
         {{L'a', 0, -8}, {L'b', 0, 16}}},
        {"two line feeds leave an empty line", L"a\n\nb", 100, 1, 0, {{L'a', 0, -8}, {L'b', 0, 16}}},
        {"the pen advances by advance minus bearing",
         L"iai",
         100,
         1,
         0,
         {{L'i', 0, -9}, {L'a', 3, -8}, {L'i', 13, -9}}},
        {"a line full two letters into the second word wraps at the space, which is dropped",
         L"ab cd",
         40,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 10, -8}, {L'c', 0, 4}, {L'd', 10, 4}}},
        {"a wrap moves down by the line height of the glyph that did not fit",
         L"abW",
         25,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 8}, {L'W', 0, 23}}},
        {"a long word ends every line but the last one character early",
         L"abcde",
         25,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 4}, {L'c', 0, 16}, {L'd', 0, 28}, {L'e', 10, 28}}},
        {"a trailing line feed adds nothing", L"ab\n", 100, 1, 0, {{L'a', 0, -8}, {L'b', 10, -8}}},
        {"an empty text gives an empty layout", L"", 100, 1, 0, {}},
        {"each line is aligned on its own",
         L"aaaaaa\naa",
         100,
         1,
         1,
         {{L'a', 20, -8},
          {L'a', 30, -8},
          {L'a', 40, -8},
          {L'a', 50, -8},
          {L'a', 60, -8},
          {L'a', 70, -8},
          {L'a', 40, 4},
          {L'a', 50, 4}}},
        {"a width smaller than any glyph places one glyph per line",
         L"abc",
         5,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 4}, {L'c', 0, 16}}},
        {"a width of zero places one glyph per line", L"ab", 0, 1, 0, {{L'a', 0, -8}, {L'b', 0, 4}}},
        {"a negative width places one glyph per line", L"ab", -50, 1, 0, {{L'a', 0, -8}, {L'b', 0, 4}}},
        {"a width for one glyph breaks words and spaces without losing or repeating a letter",
         L"ab cd",
         15,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 4}, {L'c', 0, 16}, {L'd', 0, 28}}},
        {"a width for one and a half glyphs still places one glyph per line",
         L"abcd",
         15,
         1,
         0,
         {{L'a', 0, -8}, {L'b', 0, 4}, {L'c', 0, 16}, {L'd', 0, 28}}},
    };
    GlyphMap glyphs = handMadeGlyphs();
    for (const LayoutCase& c : cases) {
        // The cases share one loop, so the description is what tells a reader which of them
        // failed.
        SCOPED_TRACE(c.what);
        TextLayout layout;
        layout.layout(c.text, glyphs, c.maxWidth, c.scale, static_cast<TextAlignment>(c.alignment), L"Test",
                      nullptr);
        expectPlaced(layout, c.expected);
    }
}

// Six letters of 10 make a line of 60, which leaves 40 free in 100: none of it goes before the
// line on the left, half when centred, all when right-aligned. The cast values 3 and -1 are
// expected to shift the line by the full maximum width.
TEST(TextLayout, AlignmentShiftsALineOfWidthSixtyInAHundredBy0_20_40Or100) {
    const struct {
        TextAlignment alignment;
        float shift;
    } alignments[] = {{TextAlignment::Left, 0},
                      {TextAlignment::Centre, 20},
                      {TextAlignment::Right, 40},
                      {static_cast<TextAlignment>(3), 100},
                      {static_cast<TextAlignment>(-1), 100}};
    GlyphMap glyphs = handMadeGlyphs();
    for (const auto& a : alignments) {
        SCOPED_TRACE(static_cast<int>(a.alignment));
        TextLayout layout;
        layout.layout(L"aaaaaa", glyphs, 100, 1, a.alignment, L"Test", nullptr);
        ASSERT_EQ(layout.size(), 6u);
        // Letter k stands k pen steps after the shifted start; when centred, the third one is at
        // 20 + 10 * 2 = 40.
        for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(layout[k].x, a.shift + 10.0f * k);
    }
}

TEST(TextLayout, RecordsRegionNameAndScaledPenAdvanceOfEachGlyph) {
    GlyphMap glyphs = handMadeGlyphs();
    TextLayout layout;
    // The width of 1000 rules out a wrap, so the x of "i" is simply the scaled pen step of "W".
    layout.layout(L"Wi", glyphs, 1000, 0.5f, TextAlignment::Left, L"Test", nullptr);
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[0].regionName, L"TestW");
    EXPECT_FLOAT_EQ(layout[0].width, 9.0f);  // (20 - 2) * 0.5
    EXPECT_EQ(layout[1].regionName, L"Testi");
    EXPECT_FLOAT_EQ(layout[1].x, 9.0f);
    EXPECT_FLOAT_EQ(layout[1].width, 1.5f);  // (4 - 1) * 0.5
}

TEST(TextLayout, ANewLayoutReplacesThePreviousContents) {
    GlyphMap glyphs = handMadeGlyphs();
    TextLayout layout;
    layout.layout(L"abcdef", glyphs, 1000, 1, TextAlignment::Left, L"Test", nullptr);
    // The same object is used again with a shorter text, so glyphs left from the first call would
    // show up as a wrong size.
    layout.layout(L"h", glyphs, 1000, 1, TextAlignment::Left, L"Test", nullptr);
    expectPlaced(layout, {{L'h', 0, -8}});
    layout.layout(L"", glyphs, 1000, 1, TextAlignment::Left, L"Test", nullptr);
    EXPECT_TRUE(layout.empty());
}

// Adds "x" (advance 7) to the map when asked for it and has no other glyph.
class RecordingCallback : public TextLayout::MissingGlyphCallback {
public:
    // Returning end() tells the layout that the character cannot be supplied. Otherwise the glyph
    // goes into the caller's map first and the iterator to it is returned, so later uses of the
    // character find it there.
    GlyphMap::iterator glyphMissing(wchar_t character, GlyphMap& glyphs,
                                    const std::wstring& fontName) override {
        // Recorded before the early return, so refused characters are listed too.
        asked.push_back(character);
        askedFont = fontName;
        if (character != L'x') return glyphs.end();
        GlyphInfo info;
        info.regionName = L"Testx";
        // No bearing is set, and the expected pen step of 7 relies on it being zero.
        info.advance = 7;
        info.top = 5;
        info.lineHeight = 12;
        return glyphs.emplace(character, info).first;
    }
    // Characters in the order they were asked for, with repeats kept, so a second request for the
    // same one would be visible.
    std::wstring asked;
    std::wstring askedFont;
};

TEST(TextLayout, AsksTheCallbackOnceForACharacterItCanAddAndSkipsOnesItCannot) {
    GlyphMap glyphs = handMadeGlyphs();
    RecordingCallback callback;
    TextLayout layout;
    layout.layout(L"x?ax\n", glyphs, 1000, 1, TextAlignment::Left, L"Font1", &callback);
    // The skipped "?" leaves the pen where it was: "x" moves it to 7, "a" to 17, and the second
    // "x" lands there.
    expectPlaced(layout, {{L'x', 0, -5}, {L'a', 7, -8}, {L'x', 17, -5}});
    EXPECT_EQ(callback.asked, L"x?");  // the second "x" is in the map; the line feed is never asked for
    EXPECT_EQ(callback.askedFont, L"Font1");
    EXPECT_EQ(glyphs.count(L'x'), 1u);
}

TEST(TextLayout, ACharacterWithoutAGlyphInsideAWrappedWordLosesNoNeighbour) {
    GlyphMap glyphs = handMadeGlyphs();
    TextLayout layout;
    // "?" has no glyph; the wrap at the space must resume at "c", not one character later.
    layout.layout(L"ab c?d", glyphs, 40, 1, TextAlignment::Left, L"Test", nullptr);
    // The widths add up to 10, 20, 25 and 35 through "c"; "?" adds nothing, and "d" would reach
    // 45, over 40. The line therefore breaks at the space and "c" starts the next one at x 0.
    expectPlaced(layout, {{L'a', 0, -8}, {L'b', 10, -8}, {L'c', 0, 4}, {L'd', 10, 4}});
    // Without a space the moved-back letter is the last one placed, not the skipped one.
    layout.layout(L"ab?c", glyphs, 25, 1, TextAlignment::Left, L"Test", nullptr);
    // "a" and "b" fill 20, and "c" would make 30, over 25. With no space to break at, "b" moves
    // down and "c" follows it at 10.
    expectPlaced(layout, {{L'a', 0, -8}, {L'b', 0, 4}, {L'c', 10, 4}});
}

TEST(TextLayout, LongTextsAtAnyWidthTerminateAndKeepEveryLetter) {
    GlyphMap glyphs = handMadeGlyphs();
    // Mixes double spaces, a line feed, glyphs of different widths and a word that is too long for
    // most of the widths tried.
    const std::wstring text = L"abc defgh  a b\nWWW iii  hhhhhhhhhhhh a";
    std::size_t letters = 0;
    for (wchar_t c : text) letters += (c != L' ' && c != L'\n') ? 1 : 0;
    // The widths include a negative one, zero, and values just below, at and above one letter (10)
    // and two letters (20). Termination is checked simply by the call returning.
    for (float width : {-1.0f, 0.0f, 3.0f, 9.0f, 10.0f, 11.0f, 19.5f, 20.0f, 25.0f, 33.0f, 64.0f, 1000.0f}) {
        SCOPED_TRACE(width);
        TextLayout layout;
        layout.layout(text, glyphs, width, 1, TextAlignment::Left, L"Test", nullptr);
        std::wstring kept;
        // Spaces are left out because which of them a wrap drops depends on the width.
        for (const PlacedGlyph& glyph : layout)
            if (glyph.character != L' ') kept += glyph.character;
        std::wstring expected;
        for (wchar_t c : text)
            if (c != L' ' && c != L'\n') expected += c;
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(kept.size(), letters);
    }
}

// With no glyphs and a null callback each letter is skipped, and the line feeds have no glyph to
// take a line height from.
TEST(TextLayout, AnEmptyGlyphMapGivesAnEmptyLayoutEvenWithLineFeeds) {
    GlyphMap glyphs;
    TextLayout layout;
    layout.layout(L"a\nb\n", glyphs, 100, 1, TextAlignment::Left, L"Test", nullptr);
    EXPECT_TRUE(layout.empty());
}

TEST(TextLayout, RandomTextsAtRandomWidthsWrapWithoutEmptyLinesOrOverfullOnes) {
    GlyphMap glyphs = handMadeGlyphs();
    // The three spaces make a space three times as likely as any single letter. "W" must stay out,
    // since its taller line would break the 12-unit grid used below, and so must the line feed,
    // which could make empty lines.
    const std::wstring alphabet = L"abcdefghi   ?";  // "?" has no glyph
    // The fixed seed gives the same texts and widths on each run, so a failure can be repeated.
    std::mt19937 random(20261220);
    for (int round = 0; round < 400; ++round) {
        std::wstring text;
        const int length = static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        // Gives whole widths from -5 to 74, so some rounds have no room for even one glyph.
        const float maxWidth = static_cast<float>(random() % 80) - 5.0f;
        SCOPED_TRACE(testing::Message()
                     << "text \"" << std::string(text.begin(), text.end()) << "\" width " << maxWidth);
        TextLayout layout;
        layout.layout(text, glyphs, maxWidth, 1, TextAlignment::Left, L"Test", nullptr);

        // Letters survive in order; only spaces may be dropped at a wrap.
        std::wstring letters, placedLetters;
        for (wchar_t c : text)
            if (c != L' ' && c != L'?') letters += c;
        for (const PlacedGlyph& glyph : layout)
            if (glyph.character != L' ') placedLetters += glyph.character;
        ASSERT_EQ(placedLetters, letters);

        // Lines follow each other without gaps (every line holds a glyph), and a line is
        // wider than the maximum only when it holds a single glyph.
        int line = -1;
        float lineWidth = 0;
        int lineGlyphs = 0;
        // Judges the line gathered so far, so it has to run before the counters are reset. The
        // first call finds no glyphs and checks nothing.
        auto checkLine = [&] {
            if (lineGlyphs > 1) {
                EXPECT_LE(lineWidth, maxWidth) << "line " << line;
            }
        };
        for (const PlacedGlyph& glyph : layout) {
            // Adding the top back undoes the subtraction in y, so glyphs of different heights on
            // one line agree: on the second line "a" gives 4 + 8 and "i" gives 3 + 9, both 12.
            const float baseline = glyph.y + glyphs.at(glyph.character).top;
            const int glyphLine = static_cast<int>(std::lround(baseline / 12.0f));
            ASSERT_FLOAT_EQ(baseline, glyphLine * 12.0f);
            if (glyphLine != line) {
                checkLine();
                // Compared before the line number is updated; a skipped line fails here, and so
                // does a step back up.
                ASSERT_EQ(glyphLine, line + 1) << "an empty line before line " << glyphLine;
                line = glyphLine;
                lineWidth = 0;
                lineGlyphs = 0;
            }
            // The placed width is the pen step, advance minus bearing, so the sum is the width of
            // the line, including any spaces kept in it.
            lineWidth += glyph.width;
            ++lineGlyphs;
        }
        // The last line has no following glyph to trigger its check, so it is checked here.
        checkLine();
    }
}
