// BackgroundTriangles2: the second repeating layer of the animated background.
//
// A 256 × 256 PNG of translucent white triangles whose opposite edges match, so that it
// tiles without a seam; it takes the colour it is drawn with.
#pragma once

#include "render/SingleImage.h"

class BackgroundTriangles2 : public SingleImage {
public:
    // Points the image at its built-in PNG.
    BackgroundTriangles2();
    // "BackgroundTriangles2".
    std::wstring name() const override;
};
