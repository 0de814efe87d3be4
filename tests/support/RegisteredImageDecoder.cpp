// Registers the SDL_image decoder as the process-wide one before main, as the program entry
// does, for the test and benchmark programs that decode pictures. Compiled into each such
// program (tests/CMakeLists.txt), which links the decoder of the SDL it runs on.
#include "backend/common/SDLImageDecoder.h"

namespace {

SDLImageDecoder decoder;
// The registration slot is constant-initialised, so it is set before any test runs whatever
// the order of static initialisation.
const bool registered = (setImageDecoder(&decoder), true);

}  // namespace
