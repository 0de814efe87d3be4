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
    quickTurns = 0;
    turnsCounted = 0;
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
        return 1;
    }
    const std::int64_t scaledElapsed = elapsed.count() * updatesPerSecond;

    std::int64_t steps = 0;
    if (mode == Pacing::swap) {
        // A gap within 2 ms of a whole number of steps is a swap that waited for its
        // refresh: exactly that many updates, so jitter never turns 1, 1 into 2, 0. Any
        // other gap (a swap that did not wait) is summed like the clock's time.
        const std::int64_t nearest = (scaledElapsed + scaledStep / 2) / scaledStep;
        const std::int64_t offRefresh = scaledElapsed - nearest * scaledStep;
        const std::int64_t tolerance = refreshToleranceNanoseconds * updatesPerSecond;
        const bool onRefresh = nearest >= 1 && offRefresh <= tolerance && offRefresh >= -tolerance;
        if (onRefresh) steps = nearest;
        // Turns off the refresh and well under a step apart, or without an update, mean
        // swaps that do not wait: enough of them in a while hand the pacing to the clock
        // (the remainder carries over).
        if (!onRefresh) steps = wholeStepsOf(scaledElapsed);
        if ((!onRefresh && 10 * scaledElapsed < 9 * scaledStep) || steps == 0) ++quickTurns;
        if (quickTurns >= quickTurnsBeforeClockPacing) {
            mode = Pacing::clock;
        } else if (++turnsCounted >= quickTurnWindow) {
            quickTurns = 0;
            turnsCounted = 0;
        }
    } else {
        steps = wholeStepsOf(scaledElapsed);
    }
    // Beyond the limit the time is dropped: only the remainder is kept.
    return static_cast<int>(std::min<std::int64_t>(steps, maxUpdatesPerDrawing));
}

std::int64_t FramePacer::wholeStepsOf(std::int64_t scaledElapsed) {
    // Every whole step of wall time is one update; the remainder waits for the next turn.
    scaledLag += scaledElapsed;
    const std::int64_t steps = scaledLag / scaledStep;
    scaledLag -= steps * scaledStep;
    return steps;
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
