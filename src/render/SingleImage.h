// SingleImage: a built-in picture that becomes one whole texture.
//
// The image is a PNG compiled into the program; it is uploaded with decodeImage and
// Drawer::createTexture under the name the image reports.
#pragma once

#include <string>

class SingleImage {
public:
    virtual ~SingleImage() = default;
    // The texture name to register the image under.
    virtual std::wstring name() const = 0;

    const unsigned char* imageData = nullptr;  // PNG bytes in the program's constant data
    int imageSize = 0;                         // bytes of imageData
};
