// GameFonts: the names the game's two fonts are registered and drawn under.
//
// The large one is the 64-pixel heading font, the small one the 32-pixel score font; the
// game's load-list hook registers both, and drawing code names a font through these.
#pragma once

#include <string>

inline const std::wstring largeFont = L"Font0";
inline const std::wstring smallFont = L"Font1";
