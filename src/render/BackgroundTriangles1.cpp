// BackgroundTriangles1: the built-in PNG of the layer and its texture name.
#include "render/BackgroundTriangles1.h"

#include "render/EmbeddedImages.h"

BackgroundTriangles1::BackgroundTriangles1() {
    imageData = backgroundTriangles1Png;
    imageSize = static_cast<int>(backgroundTriangles1PngSize);
}

std::wstring BackgroundTriangles1::name() const {
    return L"BackgroundTriangles1";
}
