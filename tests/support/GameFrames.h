// GameFrames: the drawer calls of real frames of the game, recorded once for replaying.
//
// The title screen once its fade-in is over, the heavy arena (HeavyArena.h) and a busy
// moment of a played game (a player nothing can hurt, steered along a wide figure for long
// enough that enemies, mines, bullets, debris, blobs and the director's words fill the
// screen). Replayed through FrameReplay they give tests and benchmarks the game's own
// pictures without the game's logic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/RecordingDrawer.h"

class Drawer;
class TestApplication;
class TundrelixSounder;

struct RecordedFrame {
    std::string name;  // "title", "heavy arena", "busy play"
    std::vector<DrawerCall> calls;
};

// Loads the game's atlases, images and fonts into the drawer through the loading screen,
// one item a frame, as the program does.
void loadGameResources(TestApplication& app, const std::shared_ptr<Drawer>& drawer,
                       const std::shared_ptr<TundrelixSounder>& sounder);

// The three frames, each from beginFrame to endFrame; the same on every call (the random
// generator is seeded first).
std::vector<RecordedFrame> recordGameFrames(TestApplication& app,
                                            const std::shared_ptr<TundrelixSounder>& sounder);
// A title frame 20 frames into its fade-in ("title fading"), seeded in the same way.
RecordedFrame recordFadingTitleFrame(TestApplication& app, const std::shared_ptr<TundrelixSounder>& sounder);
