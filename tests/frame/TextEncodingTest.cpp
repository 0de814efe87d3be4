// Tests of the UTF-8 conversions and the leading-integer reader.
#include <gtest/gtest.h>

#include <climits>

#include "frame/TextEncoding.h"

namespace {

// Converts text between wide strings and UTF-8 in both directions and reads integers at the start
// of a text, each against a table of cases. A failed conversion gives an empty string, the same as
// empty input does, so the result alone does not show a failure. leadingInteger returns a flag
// instead.
TEST(TextEncoding, ConvertsEveryEncodedLengthBothWays) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"Tundrelix", "Tundrelix"},
        {L"\u00e9", "\xC3\xA9"},              // two bytes
        {L"\u20ac", "\xE2\x82\xAC"},          // three bytes
        {L"\U0001F600", "\xF0\x9F\x98\x80"},  // four bytes
        {L"a\u00e9\u20ac\U0001F600z", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toUtf8(c.wide), c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8), c.wide);
    }
}

TEST(TextEncoding, InvalidInputGivesAnEmptyResult) {
    const std::string badUtf8[] = {
        "\xFF",              // no lead byte
        "ab\x80",            // lone continuation byte
        "\xC3",              // cut-off sequence
        "\xC0\xAF",          // overlong form of "/"
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past the last code point
    };
    for (const std::string& bytes : badUtf8) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(fromUtf8(bytes), L"");
    }
    // The same limits hold in the other direction: a lone surrogate and the first value past
    // U+10FFFF have no UTF-8 form.
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "");
}

// Names are bytes: every byte string reads as a name that turns back into the same bytes,
// the UTF-8 in it as its characters.
TEST(TextEncoding, ANameOfAnyBytesTurnsBackIntoTheSameBytes) {
    struct Case {
        std::string bytes;
        std::wstring characters;  // what the UTF-8 in it reads as, each other byte as U+DC00 + byte
    };
    const Case cases[] = {
        {"caf\xE9.replay", L"caf\xDCE9.replay"},  // Latin-1
        {"/home/\xC3\xA9l\xE9ve", L"/home/\u00e9l\xDCE9ve"},
        {"\xFF\xFE", L"\xDCFF\xDCFE"},
        {"ab\x80", L"ab\xDC80"},
        {"\xC3", L"\xDCC3"},  // cut off at the end
        {"\xC3z", L"\xDCC3z"},
        {"\xC0\xAF", L"\xDCC0\xDCAF"},  // an overlong "/" is no "/"
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u20ac\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(fromNameBytes(c.bytes), c.characters);
        EXPECT_EQ(toUtf8(fromNameBytes(c.bytes)), c.bytes);
    }
}

TEST(TextEncoding, Utf8IsReadUpToItsTerminatingZero) {
    // The explicit length 7 puts the zero and "def" into the string; without it the constructor
    // itself would stop at the zero.
    EXPECT_EQ(fromUtf8(std::string("abc\0def", 7)), L"abc");
}

TEST(TextEncoding, LeadingIntegerReadsTheNumberATextBeginsWith) {
    struct Case {
        std::wstring text;
        bool read;
        int value;
    };
    const Case cases[] = {
        {L"640", true, 640},
        {L"-1", true, -1},
        {L"+7", true, 7},
        {L"  42", true, 42},
        {L"12abc", true, 12},
        {L"2147483647", true, INT_MAX},
        {L"-2147483648", true, INT_MIN},
        {L"", false, 99},
        {L"abc", false, 99},
        {L"-", false, 99},
        {L"-h", false, 99},
        {L"2147483648", false, 99},
        {L"99999999999999999999999", false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // A failed read must leave the variable alone, so the failing rows expect 99 again.
        // 2147483648, one past INT_MAX, is refused and not wrapped or clamped.
        int value = 99;
        EXPECT_EQ(leadingInteger(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
