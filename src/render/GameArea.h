// GameArea: the size of the game area and the rule that fits it to the window, as a drawer
// needs them when it is initialised.
#pragma once

struct GameArea {
    int width = 1280;  // game units
    int height = 720;  // game units
    // With it, the drawer changes the game-area height to the window's aspect ratio;
    // without it, the area keeps its size and is letterboxed into the window.
    bool matchWindowAspect = false;
};
