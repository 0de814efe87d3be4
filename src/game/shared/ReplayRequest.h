// ReplayRequest: the game the replay state is to play next and how its showing ends; the
// title screen leaves it in the global data and the replay state takes it.
#pragma once

#include <memory>

class Replay;

struct ReplayRequest {
    enum class Mode {
        watch,      // R on the title: Escape, a click or the end return to the title
        attract,    // the title left alone: any input or the end return to the title
        quitAtEnd,  // --replay: the end, Escape or a click quit the program
    };

    std::shared_ptr<const Replay> replay;  // empty: nothing to play
    Mode mode = Mode::watch;
};
