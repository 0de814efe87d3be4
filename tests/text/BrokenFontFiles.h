// BrokenFontFiles: the damaged font files that text tests feed to the font atlas and to the
// drawers, written once: each is made from the shipped font's bytes or from nothing.
#pragma once

#include <string>
#include <vector>

struct BrokenFontFile {
    const char* what;
    std::string bytes;
};

// Every damaged file, made from `font`, the shipped font's bytes.
inline std::vector<BrokenFontFile> brokenFontFiles(const std::string& font) {
    return {
        {"empty file", ""},
        {"only the header", font.substr(0, 64)},
        {"cut to a third", font.substr(0, font.size() / 3)},
        {"cut in half", font.substr(0, font.size() / 2)},
        {"short of its last bytes", font.substr(0, font.size() - 100)},
        {"text file", "this is not a font\n"},
        {"one byte value over and over", std::string(5000, '\x7f')},
    };
}
