// BackgroundTriangles1: the first repeating layer of the animated background.
//
// A 256 × 256 PNG of translucent white triangles whose opposite edges match, so that it
// tiles without a seam; it takes the colour it is drawn with.
#pragma once

#include "render/SingleImage.h"

class BackgroundTriangles1 : public SingleImage {
public:
    // Points the image at its built-in PNG.
    BackgroundTriangles1();
    // "BackgroundTriangles1".
    std::wstring name() const override;
};
