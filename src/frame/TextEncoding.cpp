// TextEncoding: UTF-8 conversion and the leading-integer reader used by the settings files.
#include "frame/TextEncoding.h"

#include <climits>
#include <cstdint>
#include <cwctype>

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xDC80 && c <= 0xDCFF) {  // a byte of a name kept as it was
                out += static_cast<char>(c - 0xDC00);
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) return {};  // a lone surrogate is no character
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            return {};
        }
    }
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    std::size_t i = 0;
    while (bytes[i] != 0) {
        unsigned char lead = bytes[i];
        std::uint32_t c;
        int extra;
        // The least code point that needs this sequence length; the bytes C0 80 decode to 0, below
        // 0x80, and are refused.
        std::uint32_t smallest;
        if (lead < 0x80) {
            c = lead, extra = 0, smallest = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F, extra = 1, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F, extra = 2, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07, extra = 3, smallest = 0x10000;
        } else {
            return {};
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if ((bytes[i] & 0xC0) != 0x80) return {};  // also stops at the terminating zero
            c = (c << 6) | (bytes[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
        // Code points above 0xFFFF stay whole only where wchar_t has 32 bits, as on Linux.
        out += static_cast<wchar_t>(c);
    }
    return out;
}

namespace {

// The length of the UTF-8 character at the start of `bytes`, which holds `left` more bytes
// before its end; 0 when no whole, shortest-form character starts there.
std::size_t utf8CharacterLength(const unsigned char* bytes, std::size_t left) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    std::size_t length;
    std::uint32_t c, smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (length > left) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (bytes[k] & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::wstring fromNameBytes(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size() && data[i] != 0;) {
        const std::size_t length = utf8CharacterLength(data + i, bytes.size() - i);
        if (length == 0) {
            out += static_cast<wchar_t>(0xDC00 + data[i]);
            ++i;
            continue;
        }
        out += fromUtf8(bytes.substr(i, length));
        i += length;
    }
    return out;
}

bool leadingInteger(const std::wstring& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    // Takes one sign at most, so "+-5" fails the digit test below.
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return false;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // One past INT_MAX must pass, being the magnitude of INT_MIN; testing after each digit
        // keeps a long run from overflowing magnitude.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    }
    long long signedValue = negative ? -magnitude : magnitude;
    // Catches 2147483648 without a minus, which the loop lets through.
    if (signedValue > INT_MAX || signedValue < INT_MIN) return false;
    value = static_cast<int>(signedValue);
    return true;
}
