// SDL2_0AudioDevice: the SDL audio device of tundrelix-sdl2. SDL 2's legacy audio calls read
// exactly like SDL 1.2's, so the whole device is SDLAudioDevice, compiled against SDL 2.
#pragma once

#include "backend/common/SDLAudioDevice.h"

class SDL2_0AudioDevice : public SDLAudioDevice {
public:
    SDL2_0AudioDevice() = default;
};
