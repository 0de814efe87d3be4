// ImageDecoder: the platform image decoder behind decodeImage and loadImageFile, made and
// registered by the program entry.
//
// The frame knows only this interface, so that the drawers and the loading screen decode
// their pictures without knowing which platform library does the work. Each SDL backend
// supplies one on SDL_image; the program entry registers it before the application is made,
// and tests register the SDL one or a stub of their own.
#pragma once

#include <cstddef>
#include <string>

#include "frame/ImageData.h"

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The image held in memory, or an empty image.
    virtual ImageData decode(const unsigned char* bytes, std::size_t byteCount) = 0;
    // The image in the file at `path`, or an empty image.
    virtual ImageData loadFile(const std::wstring& path) = 0;
};

// The process-wide decoder (not owned; null until the program entry registers one, and then
// every image decodes as empty).
void setImageDecoder(ImageDecoder* decoder);
ImageDecoder* imageDecoder();
