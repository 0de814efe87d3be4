// Fixed-step benchmark: the update rate the main loop's schedule holds while each drawing
// takes 16, 33 or 50 ms, on the real clock, with the heavy arena's real updates.
//
// Each turn asks the pacer how many updates are due, runs them on a play state holding the
// heavy arena (625 collidables), draws it into a drawer that does no GL work, then waits out
// the rest of the drawing's cost (standing in for the GPU and the swap) and lets the pacer
// pace. Beside it, the loop as it was before the fixed step: one update per drawing. The
// counters give updates and drawings per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "frame/FramePacer.h"
#include "frame/SteadyFrameClock.h"
#include "game/play/GamePlayState.h"
#include "game/play/ScaledArena.h"
#include "game/shared/TundrelixSounder.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

namespace {

using Clock = std::chrono::steady_clock;

// range(0): the drawing's cost in milliseconds; range(1): 1 for the fixed step, 0 for one
// update per drawing.
void heldUpdateRate(benchmark::State& bench) {
    const auto drawingCost = std::chrono::milliseconds(bench.range(0));
    const bool fixedStep = bench.range(1) != 0;
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = std::make_shared<GamePlayState>(&app, sounder);
    ScaledArena::build(*state, ScaledArena::heavyCollidables);
    auto drawer = std::make_shared<NullDrawer>();
    SteadyFrameClock clock;
    FramePacer pacer(clock);
    pacer.choosePacing(0, false);  // vertical sync refused: the clock paces, as under Xvfb

    // Rates from the first turn to the last: the updates of the turns after the first (the
    // wall time they stand for) over the time between the two turns' starts.
    long updates = 0, drawings = 0;
    Clock::time_point first, last;
    for (auto _ : bench) {
        const auto turn = Clock::now();
        const int due = pacer.updatesDue();
        const int run = fixedStep ? due : 1;
        for (int i = 0; i < run; ++i) state->update();
        if (drawings == 0)
            first = turn;
        else
            updates += run;
        last = turn;
        state->draw(drawer);
        ++drawings;
        std::this_thread::sleep_until(turn + drawingCost);
        pacer.drawingShown();
    }
    const double seconds = std::chrono::duration<double>(last - first).count();
    if (state->arena.player()->hit) bench.SkipWithError("the arena changed");
    bench.counters["updatesPerSecond"] = static_cast<double>(updates) / seconds;
    bench.counters["drawingsPerSecond"] = static_cast<double>(drawings - 1) / seconds;
}

// 90 turns: 1.5 to 4.5 seconds a repetition.
BENCHMARK(heldUpdateRate)
    ->ArgsProduct({{16, 33, 50}, {1, 0}})
    ->ArgNames({"drawingMs", "fixedStep"})
    ->Iterations(90)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
