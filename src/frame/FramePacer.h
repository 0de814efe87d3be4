// FramePacer: the schedule of the main loop: how many fixed-step updates run before each
// drawing, and what paces the drawings.
//
// Every timing of the game counts updates, so the game is updated 60 times a second of wall
// time whatever the drawing costs and whatever the display's refresh. Before each drawing
// the loop asks `updatesDue` how many updates to run; after the swap it calls `drawingShown`.
//
// Two ways of pacing:
// - Swap pacing, on a display whose refresh is a whole multiple of 60 Hz and which accepted
//   the swap interval refresh / 60: every swap waits for the display, so drawings come a
//   whole number of update steps apart, and a gap within 2 ms of that is counted
//   as exactly that many updates. A swap that returns a little late or early never turns
//   1, 1 into 2, 0, and each update is shown for the same number of refreshes; the game
//   keeps the display's own clock (a 59.94 Hz display plays 0.1 % slow). Gaps off the
//   refresh (swaps that do not wait) are summed like the clock's time.
// - Clock pacing, on any other refresh rate, when the swap interval was refused, and when
//   swaps turn out not to wait (eight turns in two seconds well under a step apart or
//   without an update): wall time is summed and each whole step of it is one update;
//   after the swap the pacer sleeps until the next update is due, so drawings come 60
//   times a second.
// Either way at most 4 updates run before one drawing: a drawing slower than that slows the
// game down instead of leaving ever more time to catch up. A gap of more than half a second
// (the window dragged, the process stopped and continued, a debugger) and a clock that went
// backwards count as a single step: the missed time is dropped, the game does not
// fast-forward. The updates run just before the drawing, so a drawing never shows a state
// older than one update.
#pragma once

#include <chrono>
#include <cstdint>

#include "frame/FrameClock.h"

class FramePacer {
public:
    using Duration = FrameClock::Duration;

    enum class Pacing { swap, clock };

    static constexpr int updatesPerSecond = 60;
    static constexpr int maxUpdatesPerDrawing = 4;
    // A longer gap between two drawings is a stall and counts as one step.
    static constexpr Duration stallLimit = std::chrono::milliseconds(500);
    // A refresh rate within this many hertz of a multiple of 60 counts as that multiple
    // (displays report 59 or 60 for 59.94 Hz).
    static constexpr int refreshToleranceHz = 1;
    // A swap-paced gap this close to a whole number of steps came from a swap that waited.
    static constexpr std::int64_t refreshToleranceNanoseconds = 2000000;
    // This many turns under nine tenths of a step apart, or without an update, within
    // quickTurnWindow turns show that the display does not wait for its refresh after all.
    static constexpr int quickTurnsBeforeClockPacing = 8;
    static constexpr int quickTurnWindow = 120;

    // Paces from `clock`, which must outlive the pacer; clock pacing until `choosePacing`.
    explicit FramePacer(FrameClock& clock);

    // The swap interval that shows every update for the same number of refreshes on a
    // display of `refreshHz`: refresh / 60 for a multiple of 60 Hz, 0 for any other rate
    // (whose drawings are paced from the clock). An unknown rate (0 or less) is taken as 60.
    static int swapIntervalFor(int refreshHz);

    // Swap pacing when `swapInterval` is positive and the display accepted it, clock
    // pacing otherwise.
    void choosePacing(int swapInterval, bool accepted);

    // Reads the clock at the start of a drawing's turn: the number of updates to run before
    // it, 0 to 4. The first call gives 1.
    int updatesDue();
    // Called once the drawing has been swapped: under clock pacing sleeps until the next
    // update is due; under swap pacing the swap has already waited.
    void drawingShown();

    Pacing pacing() const { return mode; }

private:
    // Adds wall time to the remainder and takes the whole steps out of it.
    std::int64_t wholeStepsOf(std::int64_t scaledElapsed);

    FrameClock* clock;
    Pacing mode = Pacing::clock;
    bool started = false;
    Duration lastTurn{0};  // when updatesDue last read the clock
    // Wall time not yet turned into updates, in nanoseconds times updatesPerSecond, so that
    // one step is exactly 10^9 of these units.
    std::int64_t scaledLag = 0;
    int quickTurns = 0;
    int turnsCounted = 0;
};
