// PlayerName: UTF-8 decoding, trimming and the test of each character.
#include "board/PlayerName.h"

#include <cstdint>
#include <vector>

namespace {

// One code point from `text` at `at`, moving `at` past it; -1 for bytes that are not UTF-8
// (an overlong form, a surrogate, a value beyond U+10FFFF or a cut sequence).
long decode(const std::string& text, std::size_t& at) {
    // The caller must pass `at` below text.size(). The cast keeps bytes from 0x80 up positive
    // where char is signed.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length = 0;
    long value = 0;
    // `length` counts the bytes that follow the lead, and `value` starts with the lead's own bits.
    // For C3 A9, length is 1 and value 3; the loop then makes 3 << 6 | 0x29 = 233, U+00E9.
    if (lead >= 0xc2 && lead <= 0xdf) length = 1, value = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef) length = 2, value = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 3, value = lead & 0x07;
    else return -1;
    for (int i = 0; i < length; ++i) {
        if (at >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[at]);
        if ((next & 0xc0) != 0x80) return -1;
        value = value << 6 | (next & 0x3f);
        ++at;
    }
    // Indexed by the number of following bytes: the least value that needs that many. E0 80 80
    // decodes to 0, below 0x800, so it is refused as overlong.
    const long lowest[] = {0, 0x80, 0x800, 0x10000};
    if (value < lowest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return -1;
    return value;
}

bool isSpace(long c) {
    // check() trims these at the ends and refuses them inside, except U+0020. The zero-width
    // U+200B is not among them: isHidden() has it, so it is refused even at an end.
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// Control and format characters, separators of lines and paragraphs, and non-characters.
bool isHidden(long c) {
    struct Range {
        long first, last;
    };
    static const Range ranges[] = {
        {0x0000, 0x001f}, {0x007f, 0x009f}, {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c},
        {0x06dd, 0x06dd}, {0x070f, 0x070f}, {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x180e, 0x180e},
        {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfdd0, 0xfdef},
        {0xfeff, 0xfeff}, {0xfff9, 0xfffb}, {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
        {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
        {0xe0020, 0xe007f}};
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    // The mask drops the plane and the lowest bit: 0x1FFFE and 0x1FFFF both give 0xFFFE.
    return (c & 0xfffe) == 0xfffe;  // U+FFFE, U+FFFF and their copies in every plane
}

}  // namespace

// `name` is written only on success and `reason` only on failure; the other is left as it was.
bool PlayerName::check(const std::string& raw, std::string& name, std::string& reason) {
    struct Character {
        long value;
        std::size_t begin, end;
    };
    std::vector<Character> characters;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t begin = at;
        const long c = decode(raw, at);
        if (c < 0) {
            reason = "the name is not UTF-8 text";
            return false;
        }
        characters.push_back({c, begin, at});
        if (characters.size() > 4 * maxCharacters + 64) break;  // far too long either way
    }
    // The kept characters are the half-open range from first to last; text that is all white space
    // leaves the two equal.
    std::size_t first = 0, last = characters.size();
    while (first < last && isSpace(characters[first].value)) ++first;
    while (last > first && isSpace(characters[last - 1].value)) --last;
    if (first == last) {
        reason = "a name is needed (1 to 20 characters)";
        return false;
    }
    // Code points are counted, not bytes: 20 two-byte letters take 40 bytes and still pass.
    if (last - first > maxCharacters) {
        reason = "the name is longer than 20 characters";
        return false;
    }
    for (std::size_t i = first; i < last; ++i) {
        const long c = characters[i].value;
        if (isHidden(c) || (c != 0x20 && isSpace(c))) {
            reason = "the name holds a character that is not printable";
            return false;
        }
    }
    // The offsets are in bytes, so the name is cut from the input without encoding it again. For
    // the bytes 20 C3 A9 20, begin is 1 and end is 3, which keeps C3 A9.
    name = raw.substr(characters[first].begin, characters[last - 1].end - characters[first].begin);
    return true;
}
