// Utf8Fuzzer: the two UTF-8 conversions accept exactly the valid texts and undo each other.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "frame/TextEncoding.h"

namespace {

bool isCharacter(std::uint32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// A byte of a name that was not UTF-8, as fromNameBytes keeps it.
bool isNameByte(std::uint32_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bytes to wide: a non-empty result is the text up to the first zero byte, exactly.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = fromUtf8(bytes);
    const std::string upToZero = bytes.substr(0, bytes.find('\0'));
    if (!wide.empty()) FUZZ_CHECK(toUtf8(wide) == upToZero);
    for (wchar_t c : wide) FUZZ_CHECK(c != 0 && isCharacter(static_cast<std::uint32_t>(c)));

    // A name's bytes, whatever they are, come back as they were up to the first zero byte.
    FUZZ_CHECK(toUtf8(fromNameBytes(bytes)) == upToZero);

    // Wide to bytes: only texts of real characters and kept name bytes convert, and texts of
    // real characters alone convert back whole.
    std::wstring text;
    for (std::size_t i = 0; i + sizeof(wchar_t) <= size; i += sizeof(wchar_t)) {
        wchar_t c;
        std::memcpy(&c, data + i, sizeof c);
        text.push_back(c);
    }
    bool allCharacters = true;
    bool hasZero = false;
    bool hasNameBytes = false;
    for (wchar_t c : text) {
        const auto value = static_cast<std::uint32_t>(c);
        allCharacters = allCharacters && (isCharacter(value) || isNameByte(value));
        hasNameBytes = hasNameBytes || isNameByte(value);
        hasZero = hasZero || c == 0;
    }
    const std::string utf8 = toUtf8(text);
    FUZZ_CHECK(utf8.empty() == (text.empty() || !allCharacters));
    if (allCharacters && !hasZero && !hasNameBytes) FUZZ_CHECK(fromUtf8(utf8) == text);

    int value = 12345;
    if (!leadingInteger(wide, value)) FUZZ_CHECK(value == 12345);
    return 0;
}
