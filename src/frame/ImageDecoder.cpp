// ImageDecoder: the process-wide decoder registration, and decodeImage and loadImageFile
// forwarding to it.
#include "frame/ImageDecoder.h"

namespace {
// Keeps one unowned decoder pointer that both image calls read afresh each time, so registering
// another decoder affects only later calls.
ImageDecoder* registeredImageDecoder = nullptr;
}

// Nothing here deletes the decoder: it must outlive its registration.
void setImageDecoder(ImageDecoder* decoder) {
    registeredImageDecoder = decoder;
}

ImageDecoder* imageDecoder() {
    return registeredImageDecoder;
}

ImageData decodeImage(const unsigned char* bytes, std::size_t byteCount) {
    if (!registeredImageDecoder) return {};
    return registeredImageDecoder->decode(bytes, byteCount);
}

ImageData loadImageFile(const std::wstring& path) {
    if (!registeredImageDecoder) return {};
    return registeredImageDecoder->loadFile(path);
}
