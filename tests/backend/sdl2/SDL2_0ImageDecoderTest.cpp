// Tests of decodeImage and loadImageFile on SDL_image 2.
#include "backend/ImageDecoderCases.h"
