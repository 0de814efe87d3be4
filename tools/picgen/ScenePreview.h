// ScenePreview: a 1280 × 720 mock-up of the title screen and of a moment of play, made
// from the generated pictures the way the game draws them (tints, scales, the faint
// background layers), for judging the pictures by eye. Not shipped with the game.
#pragma once

#include "Canvas.h"

class ScenePreview {
public:
    static Canvas titleScreen(const Canvas& banners, const Canvas& layer1, const Canvas& layer2);
    static Canvas play(const Canvas& sprites, const Canvas& banners, const Canvas& layer1,
                       const Canvas& layer2);
};
