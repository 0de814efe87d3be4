// BackgroundTriangles2: the built-in PNG of the layer and its texture name.
#include "render/BackgroundTriangles2.h"

#include "render/EmbeddedImages.h"

BackgroundTriangles2::BackgroundTriangles2() {
    imageData = backgroundTriangles2Png;
    imageSize = static_cast<int>(backgroundTriangles2PngSize);
}

std::wstring BackgroundTriangles2::name() const {
    return L"BackgroundTriangles2";
}
