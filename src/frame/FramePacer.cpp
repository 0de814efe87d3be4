// FramePacer: fixed-step updates before each drawing, paced by the swap or by the clock.
#include "frame/FramePacer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One update step in the pacer's scaled units (nanoseconds times updates per second).
constexpr std::int64_t scaledStep = 1000000000;

}  // namespace

FramePacer::FramePacer(FrameClock& frameClock) : clock(&frameClock) {}

int FramePacer::swapIntervalFor(int refreshHz) {
    if (refreshHz <= 0) return 1;
    const int multiple = (refreshHz + updatesPerSecond / 2) / updatesPerSecond;
    if (multiple < 1 || std::abs(refreshHz - multiple * updatesPerSecond) > refreshToleranceHz) return 0;
    return multiple;
}

void FramePacer::choosePacing(int swapInterval, bool accepted) {
    mode = swapInterval > 0 && accepted ? Pacing::swap : Pacing::clock;
    scaledLag = 0;
    quickSwaps = 0;
}

int FramePacer::updatesDue() {
    const Duration now = clock->now();
    if (!started) {
        started = true;
        lastTurn = now;
        return 1;
    }
    const Duration elapsed = now - lastTurn;
    lastTurn = now;
    if (elapsed < Duration::zero() || elapsed > stallLimit) {
        // A stall or a clock that went backwards: one step, and the rest is dropped.
        scaledLag = 0;
        quickSwaps = 0;
        return 1;
    }
    const std::int64_t scaledElapsed = elapsed.count() * updatesPerSecond;

    if (mode == Pacing::swap) {
        if (2 * scaledElapsed < scaledStep) {
            // The remainder carries over into clock pacing (it may be up to half a step
            // ahead, which the next wait absorbs).
            if (++quickSwaps >= quickSwapsBeforeClockPacing) mode = Pacing::clock;
        } else {
            quickSwaps = 0;
        }
    }
    // The time is kept exactly, and every whole step of it is one update. Swap pacing
    // rounds to the nearest step instead: swaps a little early or late around a refresh
    // then still give one update each, and the remainder (under half a step either way)
    // carries over. Beyond the limit the time is dropped: only the remainder is kept.
    scaledLag += scaledElapsed;
    const std::int64_t steps =
        mode == Pacing::swap ? (scaledLag + scaledStep / 2) / scaledStep : scaledLag / scaledStep;
    scaledLag -= steps * scaledStep;
    return static_cast<int>(std::min<std::int64_t>(steps, maxUpdatesPerDrawing));
}

void FramePacer::drawingShown() {
    if (mode != Pacing::clock || !started) return;
    // The next update is due when the remainder has grown to a whole step (rounded up to
    // the next nanosecond, so that it has).
    const std::int64_t scaledWait = scaledStep - scaledLag;
    const Duration due = lastTurn + Duration((scaledWait + updatesPerSecond - 1) / updatesPerSecond);
    // A due time more than two steps away means the clock went backwards since the turn
    // began: no waiting for it to come back (the next turn counts the jump as one step).
    if (due - clock->now() > Duration(2 * scaledStep / updatesPerSecond)) return;
    clock->sleepUntil(due);
}
