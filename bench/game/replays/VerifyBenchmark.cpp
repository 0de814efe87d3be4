// Verification speed: every golden game (tests/data/replays) read and played through the real
// play state by ReplayVerifier, as tundrelix-verify does, on the calling thread only. Each
// game's figure is updates per second, reported beside the game's own length and the largest
// arena it reached, so the script can name the heaviest game and a typical one and give both
// as a multiple of real time (60 updates a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/play/GamePlayState.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayHost.h"
#include "game/replays/ReplayPlayback.h"
#include "game/replays/ReplayVerifier.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The most collidables the arena held after any update of the game.
double largestArena(const std::string& bytes) {
    Replay replay;
    std::string error;
    if (!ReplayFile::parse(bytes, replay, error)) return 0;
    ReplayHost host(nullptr, replay.start.area, replay.start.randomCounter);
    GamePlayState game(&host, nullptr);
    ReplayPlayback playback(replay);
    std::size_t largest = 0;
    while (playback.playNextUpdate(game, host) == ReplayPlayback::Step::played)
        largest = std::max(largest, game.arena.collidables().size());
    return static_cast<double>(largest);
}

void verifyGame(benchmark::State& bench, const std::string& bytes) {
    const double collidables = largestArena(bytes);
    ReplayVerifier::Result result;
    for (auto _ : bench) {
        result = ReplayVerifier::verify(bytes, {});
        benchmark::DoNotOptimize(result.checksum);
    }
    if (result.verdict != ReplayVerifier::Verdict::verified) bench.SkipWithError("the game does not verify");
    bench.counters["updates"] = result.updates;
    bench.counters["largestArena"] = collidables;
    bench.counters["updatesPerSecond"] =
        benchmark::Counter(static_cast<double>(result.updates) * static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    const fs::path folder = fs::path(source ? source : ".") / "tests" / "data" / "replays";
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        if (entry.path().extension() != ".replay") continue;
        const std::string bytes = bytesOf(entry.path());
        benchmark::RegisterBenchmark(("Verify/" + entry.path().stem().string()).c_str(),
                                     [bytes](benchmark::State& bench) { verifyGame(bench, bytes); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
