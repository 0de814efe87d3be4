// ImageData: decoded RGBA8 pixels, and the platform image decoders that produce them.
//
// The decoders are declared here, in the platform-neutral frame, and defined by each SDL
// backend (SDL_image does the decoding), so that the drawers and the load list can decode
// built-in pictures without knowing which SDL they run on.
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

// Decodes an image held in memory (any format SDL_image reads; the game uses PNG).
// 32-bit images are copied as they are, 24-bit ones get alpha 255, other depths give an
// empty image, as does anything SDL_image cannot read.
ImageData decodeImage(const unsigned char* bytes, std::size_t byteCount);

// Loads an image file; the wide path is converted to UTF-8 for SDL_image.
ImageData loadImageFile(const std::wstring& path);
