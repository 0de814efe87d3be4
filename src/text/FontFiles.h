// Font-file look-up: where a font named without its extension is found on this system.
#pragma once

#include <string>
#include <vector>

// The full path of the font file for `name` (no extension), or "" when there is none.
// Order, first existing file wins: name.ttf in each system font folder (`fontFolders`), then
// in the program's own "fonts" folder; then name.otf in the same order.
std::wstring findFontFile(const std::wstring& name);

// The same search over explicit folders.
std::wstring findFontFile(const std::wstring& name, const std::vector<std::wstring>& systemFolders,
                          const std::wstring& programFontFolder);
