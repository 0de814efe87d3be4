// BlobBurst: the small round particles that spray out where an enemy or mine is destroyed.
//
// Each burst adds eight blobs flying in random directions at random speeds; gravity bends
// their paths downwards and they shrink and fade as their life runs out (fast blobs live
// about 11 frames, slow ones about 86).
#pragma once

#include <vector>

#include "frame/TwoFloats.h"

class Drawer;

class BlobBurst {
public:
    struct Blob {
        TwoFloats position;
        TwoFloats direction;  // kept at unit length
        float speed;          // pixels per frame
        float life;           // 1 to 0; also size and opacity
    };

    static constexpr int blobsPerBurst = 8;
    // Added to the direction's y every frame before it is normalised again.
    static constexpr float gravity = 0.25f;

    BlobBurst(float minSpeed = 1.0f, float maxSpeed = 8.0f);

    // Eight new blobs at p: per blob an angle draw, then a speed draw.
    void burst(const TwoFloats& p);
    // One frame of flight; blobs whose life has run out are removed.
    void update();
    void draw(Drawer& drawer);

    std::vector<Blob> blobs;
    float minSpeed;
    float maxSpeed;
};
