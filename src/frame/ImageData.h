// ImageData: decoded RGBA8 pixels, and the two calls that produce them.
//
// decodeImage and loadImageFile forward to the image decoder the program entry registers
// (frame/ImageDecoder.h; each SDL backend has one on SDL_image), so that the drawers and the
// load list can decode built-in pictures without knowing which SDL they run on. With no
// decoder registered, both give an empty image.
#pragma once

#include <cstddef>
#include <string>

// Pixels of one image. The receiver owns `pixels` and releases it with delete[]
// (handing it to the drawer passes that ownership on). An empty image has no pixels and
// width and height 0.
struct ImageData {
    unsigned char* pixels = nullptr;  // width * height * 4 bytes, rows top to bottom, R G B A
    int width = 0;
    int height = 0;

    bool empty() const { return pixels == nullptr; }
};

// Decodes an image held in memory (any format the decoder reads; the game uses PNG). The SDL
// decoders copy 32-bit images as they are, give 24-bit ones alpha 255, and give an empty
// image for other depths and for anything SDL_image cannot read.
ImageData decodeImage(const unsigned char* bytes, std::size_t byteCount);

// Loads an image file; the SDL decoders convert the wide path to UTF-8 for SDL_image.
ImageData loadImageFile(const std::wstring& path);
