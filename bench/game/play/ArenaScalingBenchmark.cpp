// Simulation benchmarks: one frame (update and draw into a drawer that does no GL work) of
// arenas in the heavy arena's proportions from 100 to 3000 collidables, the heavy arena
// (625) among them; and the pair test alone on those arenas, the play state's pass beside a
// plain loop over every pair (the reference the pass must agree with); and making the
// arena's short-lived objects from the pools beside making them on the heap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "game/entities/Collidable.h"
#include "game/entities/PoolAllocator.h"
#include "game/play/CollisionPass.h"
#include "game/play/GamePlayState.h"
#include "game/play/ScaledArena.h"
#include "game/shared/TundrelixSounder.h"
#include "support/AllocationCounter.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

namespace {

void arenaFrame(benchmark::State& bench) {
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = std::make_shared<GamePlayState>(&app, sounder);
    ScaledArena::build(*state, static_cast<int>(bench.range(0)));
    auto drawer = std::make_shared<NullDrawer>();
    for (int i = 0; i < 10; ++i) {
        state->update();
        state->draw(drawer);
    }
    const std::size_t before = state->arena.collidables().size();
    // The frames' allocations are reported beside their time (this thread's only).
    AllocationCounter counter;
    for (auto _ : bench) {
        state->update();
        state->draw(drawer);
    }
    const int allocations = counter.count();
    if (state->arena.collidables().size() != before || state->arena.player()->hit)
        bench.SkipWithError("the arena changed");
    bench.counters["allocations"] =
        static_cast<double>(allocations) / static_cast<double>(bench.iterations());
    int grown = 0;
    for (const auto& enemy : state->arena.enemies()) grown += enemy->shards.size() == 12 ? 1 : 0;
    bench.counters["enemies"] = static_cast<double>(state->arena.enemies().size());
    bench.counters["grown"] = grown;
    bench.counters["mines"] = static_cast<double>(state->arena.mines().size());
    bench.counters["debris"] = static_cast<double>(state->arena.debris().size());
    bench.counters["bullets"] = static_cast<double>(state->arena.playerBullets().size());
    bench.counters["enemyBullets"] = static_cast<double>(state->arena.enemyBullets().size());
    bench.counters["pickups"] = static_cast<double>(state->arena.pickups().size());
    bench.counters["collidables"] = static_cast<double>(state->arena.collidables().size());
    bench.counters["sprites"] =
        static_cast<double>(drawer->sprites) / static_cast<double>(bench.iterations() + 10);
}

// What the pair test tells, counted, so both ways do the same visible work.
long contactsTold = 0;

// The pair test as the plain loop over every pair, in list order.
void everyPair(const std::vector<std::weak_ptr<Collidable>>& list,
               std::vector<std::shared_ptr<Collidable>>& live) {
    live.clear();
    for (const auto& entry : list)
        if (auto object = entry.lock()) live.push_back(std::move(object));
    for (std::size_t a = 0; a < live.size(); ++a) {
        if (live[a]->ignoresCollisions()) continue;
        for (std::size_t b = a + 1; b < live.size(); ++b) {
            if (live[b]->ignoresCollisions()) continue;
            const TwoFloats& pa = *live[a]->centre();
            const TwoFloats& pb = *live[b]->centre();
            const float dx = pa.x - pb.x, dy = pa.y - pb.y;
            if (live[a]->radius() + live[b]->radius() > std::sqrt(dx * dx + dy * dy)) {
                live[a]->collide(live[b]->name(), live[b]->centre());
                live[b]->collide(live[a]->name(), live[a]->centre());
                ++contactsTold;
            }
        }
    }
    live.clear();
}

template <bool grid>
void pairTest(benchmark::State& bench) {
    TestApplication app;
    auto state = std::make_shared<GamePlayState>(&app, std::make_shared<TundrelixSounder>());
    ScaledArena::build(*state, static_cast<int>(bench.range(0)));
    CollisionPass pass;
    std::vector<std::shared_ptr<Collidable>> live;
    for (auto _ : bench) {
        if (grid) {
            pass.run(state->arena.collidables());
        } else {
            everyPair(state->arena.collidables(), live);
        }
        benchmark::ClobberMemory();
    }
    bench.counters["collidables"] = static_cast<double>(state->arena.collidables().size());
}

// A burst of copies as a paste makes them (shards and bullets), then their release, from the
// pools or (the reference) from the heap.
template <bool pooled>
void copyBurst(benchmark::State& bench) {
    gameRandom().seed(7);
    const Shard shard(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(3, 4));
    const PlayerBullet bullet(TwoFloats(1, 2), TwoFloats(0, 1));
    const std::size_t count = static_cast<std::size_t>(bench.range(0));
    std::vector<std::shared_ptr<Shard>> shards;
    std::vector<std::shared_ptr<PlayerBullet>> bullets;
    shards.reserve(count);
    bullets.reserve(count);
    for (auto _ : bench) {
        for (std::size_t i = 0; i < count; ++i) {
            if (pooled) {
                shards.push_back(makePooled<Shard>(shard));
                bullets.push_back(makePooled<PlayerBullet>(bullet));
            } else {
                shards.push_back(std::make_shared<Shard>(shard));
                bullets.push_back(std::make_shared<PlayerBullet>(bullet));
            }
        }
        benchmark::ClobberMemory();
        shards.clear();
        bullets.clear();
    }
}

}  // namespace

BENCHMARK_TEMPLATE(copyBurst, true)->Name("CopyBurst/Pooled")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(copyBurst, false)->Name("CopyBurst/Heap")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(arenaFrame)
    ->Name("ArenaFrame")
    ->Arg(100)
    ->Arg(300)
    ->Arg(625)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(pairTest, true)
    ->Name("PairTest/Pass")
    ->Arg(100)
    ->Arg(300)
    ->Arg(625)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(pairTest, false)
    ->Name("PairTest/EveryPair")
    ->Arg(100)
    ->Arg(300)
    ->Arg(625)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
