// SDL1_2AudioDevice: the SDL audio device of tundrelix-sdl1. SDL 1.2's audio calls read
// exactly like SDL 2's, so the whole device is SDLAudioDevice, compiled against SDL 1.2.
#pragma once

#include "backend/common/SDLAudioDevice.h"

class SDL1_2AudioDevice : public SDLAudioDevice {
public:
    SDL1_2AudioDevice() = default;
};
