// StateNames: the names the game's states are registered, asked for and known by.
//
// Written once here: a name mistyped where a state asks for a switch would otherwise only
// show as the one line the application reports for an unknown name.
#pragma once

#include <string>

inline const std::wstring loadingScreenName = L"LoadingScreen";
inline const std::wstring titleScreenName = L"TitleScreen";
inline const std::wstring gamePlayStateName = L"GamePlayState";
inline const std::wstring replayStateName = L"ReplayState";
