// FrameReplay: plays recorded drawer calls (RecordingDrawer) into another drawer.
//
// Drawing and frame calls are replayed as recorded; resource calls (textures, fonts,
// programs) are not, since the target drawer loads its resources itself. Kept text gets a
// layout of the replay's own per recorded layout, kept between replays as the game keeps
// its layouts between frames, so a replayed frame costs what the game's frame costs.
#pragma once

#include <map>
#include <vector>

#include "support/RecordingDrawer.h"
#include "text/TextLayout.h"

class FrameReplay {
public:
    void replay(const std::vector<DrawerCall>& calls, Drawer& drawer);
    // Forgets the kept layouts (for replaying into a different drawer).
    void forgetLayouts() { layouts.clear(); }

private:
    std::map<const TextLayout*, TextLayout> layouts;
};
