// Tests of decodeImage and loadImageFile on SDL_image 2.
#include "backend/common/ImageDecoderCases.h"
