// linkedSdlVersion: the version of the SDL library the program runs on, as "major.minor.patch".
//
// It is the library loaded at run time, not the headers the program was built with, so that
// "--version" tells what a bug report needs. Asking it starts nothing of SDL.
#pragma once

#include <SDL.h>

#include <string>

inline std::wstring linkedSdlVersion() {
#if SDL_MAJOR_VERSION >= 2
    SDL_version version;
    SDL_GetVersion(&version);
#else
    const SDL_version version = *SDL_Linked_Version();
#endif
    return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
           std::to_wstring(version.patch);
}
