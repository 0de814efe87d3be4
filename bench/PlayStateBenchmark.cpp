// Play-state benchmark: one frame (update and draw) of the heavy arena (96 enemies, 64 mines,
// 1500 debris shards, 400 player bullets, 60 enemy bullets), drawn into a drawer that does
// nothing, so that only the game's own cost is measured.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/GamePlayState.h"
#include "game/TundrelixSounder.h"
#include "support/HeavyArena.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

static void BM_HeavyArenaFrame(benchmark::State& bench) {
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = makeHeavyArena(&app, sounder);
    auto drawer = std::make_shared<NullDrawer>();
    for (int i = 0; i < 10; ++i) {
        state->update();
        state->draw(drawer);
    }
    for (auto _ : bench) {
        state->update();
        state->draw(drawer);
    }
    bench.counters["enemies"] = static_cast<double>(state->enemies.size());
    bench.counters["debris"] = static_cast<double>(state->debris.size());
    bench.counters["collidables"] = static_cast<double>(state->collidables.size());
}
BENCHMARK(BM_HeavyArenaFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
