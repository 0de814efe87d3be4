// Tests of SDL2_0AudioDevice on SDL 2's real audio path: the cases both SDL devices share.
#include "backend/sdl2/SDL2_0AudioDevice.h"

#include "backend/common/AudioDeviceCases.h"

namespace audio_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(SDL2_0, SdlAudioDevice, SDL2_0AudioDevice);
}
