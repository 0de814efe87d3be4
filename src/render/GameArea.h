// GameArea: the size of the game area and the rule that fits it to the window, as a drawer
// needs them when it is initialised.
#pragma once

struct GameArea {
    int width = 1280;  // game units
    int height = 720;  // game units
    // With it, the drawer changes the game-area height to the window's aspect ratio;
    // without it, the area keeps its size and is letterboxed into the window.
    bool matchWindowAspect = false;
    // The range of shapes (width / height) the area takes when it matches the window; a
    // window wider or narrower than the range is letterboxed around the nearest shape in it.
    // 0: no bound on that side.
    float narrowestAspect = 0.0f;
    float widestAspect = 0.0f;
};
