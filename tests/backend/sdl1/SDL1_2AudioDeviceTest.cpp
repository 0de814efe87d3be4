// Tests of SDL1_2AudioDevice on SDL 1.2's real audio path: the cases both SDL devices share.
#include "backend/sdl1/SDL1_2AudioDevice.h"

#include "backend/common/AudioDeviceCases.h"

namespace audio_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(SDL1_2, SdlAudioDevice, SDL1_2AudioDevice);
}
