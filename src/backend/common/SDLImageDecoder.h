// SDLImageDecoder: the image decoder on SDL_image. The calls it makes (memory streams,
// IMG_Load_RW, IMG_Load, locking a surface) read the same on SDL_image 1.2 and 2, so each
// backend compiles it against its own SDL_image; the program entry registers it.
#pragma once

#include "frame/ImageDecoder.h"

class SDLImageDecoder : public ImageDecoder {
public:
    // 32-bit images as they are, 24-bit ones with alpha 255; other depths, and anything
    // SDL_image cannot read, give an empty image.
    ImageData decode(const unsigned char* bytes, std::size_t byteCount) override;
    // The wide path is converted to UTF-8 for SDL_image.
    ImageData loadFile(const std::wstring& path) override;
};
