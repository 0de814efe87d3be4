// AppTitle: the program's title, "Tundrelix".
//
// It is the window caption, the second line of the usage text and the name of the save
// folder.
#pragma once

#include <string>

inline const std::wstring appTitle = L"Tundrelix";
