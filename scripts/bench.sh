#!/usr/bin/env bash
# Builds bench/ in release mode in its own build folder (build-bench) and prints one table of
# every figure. Figures that are compared are measured side by side in the same run (the
# benchmarks of one program interleaved at random, repeated, medians taken) and given as
# ratios, since the machine may be shared and noisy. Takes a few minutes.
#   scripts/bench.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
jobs=$(nproc)
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTUNDRELIX_BUILD_BENCH=ON -DTUNDRELIX_BUILD_TESTS=ON \
    >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log"; exit 1; }
targets=(bench_ArenaScalingBenchmark bench_DrawingBenchmark bench_SoundBenchmark bench_StartupBenchmark
    bench_FixedStepBenchmark)
if grep -q '^SFML_GRAPHICS_FOUND:INTERNAL=1' "$build/CMakeCache.txt"; then
    targets+=(bench_SfmlSpritesBenchmark)
fi
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1 ||
    { tail -40 "$build/bench-build.log"; exit 1; }

results="$build/bench-results"
mkdir -p "$results"
export TUNDRELIX_BINARY_DIR="$build"
# Each program: repetitions in random interleaving; short minimum times keep the run short.
run() {
    local name=$1 repetitions=$2 min_time=$3
    [ -x "$build/bin/bench_$name" ] || return 0
    echo "running $name ..." >&2
    "$build/bin/bench_$name" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only=true --benchmark_format=json \
        --benchmark_out_format=json --benchmark_out="$results/$name.json" >/dev/null 2>"$results/$name.log"
}
# The simulation on one core: the benchmark runs on the calling thread only.
run ArenaScalingBenchmark 7 0.1
run SoundBenchmark 7 0.1
run DrawingBenchmark 5 0.1
run SfmlSpritesBenchmark 5 0.1
# Real time on the real clock: 90 drawings a repetition, a few seconds each.
run FixedStepBenchmark 3 0.1
echo "running StartupBenchmark (two 30-second games) ..." >&2
"$build/bin/bench_StartupBenchmark" >"$results/startup.txt" 2>"$results/startup.log" || true

python3 - "$results" <<'PYTHON'
import json, os, sys

folder = sys.argv[1]
medians = {}
for file in sorted(os.listdir(folder)):
    if not file.endswith(".json"):
        continue
    with open(os.path.join(folder, file)) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") != "median" or b.get("error_occurred"):
            continue
        name = b["run_name"].replace("/real_time", "")
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        medians[name] = dict(b, seconds=b["real_time"] * unit)

startup = {}
path = os.path.join(folder, "startup.txt")
if os.path.exists(path):
    for line in open(path):
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "RESULT":
            startup[parts[1]] = float(parts[2])

rows = []
def row(what, value, ratio=""):
    rows.append((what, value, ratio))
def section(title):
    rows.append((title, None, None))
def get(name):
    return medians.get(name)

section("Simulation: play-state update + draw, drawer doing no GL work, one core (median)")
base = get("ArenaFrame/100")
for n in (100, 300, 625, 1000, 3000):
    b = get("ArenaFrame/%d" % n)
    if not b:
        continue
    label = "arena of %d collidables%s" % (n, " (the heavy arena)" if n == 625 else "")
    ratio = "x%.1f of the 100-collidable frame" % (b["seconds"] / base["seconds"]) if base else ""
    if n == 625:
        ratio += "; %.0f%% of the 1 ms budget" % (100 * b["seconds"] / 1e-3)
    if "allocations" in b:
        ratio += "; %g allocations/frame" % b["allocations"]
    row(label, "%.0f us/frame" % (b["seconds"] * 1e6), ratio)
for n in (100, 625, 3000):
    p, e = get("PairTest/Pass/%d" % n), get("PairTest/EveryPair/%d" % n)
    if p and e:
        row("pair test, %d collidables: pass / loop over every pair" % n,
            "%.0f / %.0f us" % (p["seconds"] * 1e6, e["seconds"] * 1e6),
            "pass %.1fx faster" % (e["seconds"] / p["seconds"]))
p, h = get("CopyBurst/Pooled/500"), get("CopyBurst/Heap/500")
if p and h:
    row("500 shard and 500 bullet copies made and released: pools / heap",
        "%.0f / %.0f us" % (p["seconds"] * 1e6, h["seconds"] * 1e6),
        "pools %.1fx faster" % (h["seconds"] / p["seconds"]))

section("Main loop: updates held per second while each drawing takes 16, 33 or 50 ms (heavy arena, clock paced)")
def heldRate(ms, fixed):
    for name, b in medians.items():
        if name.startswith("heldUpdateRate/drawingMs:%d/fixedStep:%d" % (ms, fixed)):
            return b
for ms in (16, 33, 50):
    f, o = heldRate(ms, 1), heldRate(ms, 0)
    if f:
        row("drawing %d ms: fixed step" % ms,
            "%.1f updates/s, %.1f drawings/s" % (f["updatesPerSecond"], f["drawingsPerSecond"]),
            "one update per drawing: %.1f updates/s" % o["updatesPerSecond"] if o else "")

section("Drawing: rotated tinted 32x32 atlas sprites, 1280x720, llvmpipe on Xvfb, vsync off (frames/s)")
peers = ["GLESDrawer", "GLImmediateDrawer", "SDL_Renderer", "SFML"]
for n in (1000, 5000, 20000):
    fps = {}
    for p in peers:
        b = get("Sprites/%s/%d" % (p, n))
        if b:
            fps[p] = 1.0 / b["seconds"]
    for p in peers:
        if p not in fps:
            continue
        ratios = []
        for peer in ("SDL_Renderer", "SFML"):
            if peer != p and peer in fps:
                ratios.append("%.2fx %s" % (fps[p] / fps[peer], peer))
        row("%d sprites, %s" % (n, p), "%.1f fps (%.0fk sprites/s)" % (fps[p], fps[p] * n / 1000), ", ".join(ratios))
one, own = get("SpritesOneTint/GLESDrawer/5000"), get("Sprites/GLESDrawer/5000")
if one and own:
    row("5000 sprites, GLESDrawer, all of one tint", "%.1f fps" % (1.0 / one["seconds"]),
        "%.2fx the same sprites each with its own tint" % (own["seconds"] / one["seconds"]))
pl, ch = get("SpriteMatrix/Placed"), get("SpriteMatrix/Chain")
if pl and ch:
    row("shader drawer's matrix work per sprite: placed / stack chain",
        "%.0f / %.0f ns" % (pl["seconds"] * 1e6, ch["seconds"] * 1e6), "placed %.1fx faster" % (ch["seconds"] / pl["seconds"]))
g, i = get("HeavyArenaDrawn/GLESDrawer"), get("HeavyArenaDrawn/GLImmediateDrawer")
for label, b in (("GLESDrawer", g), ("GLImmediateDrawer", i)):
    if b:
        other = i if b is g else g
        row("heavy arena drawn for real, %s" % label, "%.1f ms/frame" % (b["seconds"] * 1e3),
            "%.2fx the other drawer's time" % (b["seconds"] / other["seconds"]) if other else "")

section("Sound: TundrelixSounder::render of 4096 frames (real-time factor, one core)")
for label, name, plain, goal in (("no voice", "noVoices", None, None),
                                 ("24 voices (a busy game)", "typicalGame", "typicalGamePlainVoices", 40),
                                 ("192 voices (every voice)", "allVoices", "allVoicesPlainVoices", 4)):
    b = get(name)
    if not b:
        continue
    rt = b.get("realtime", 0.0)
    notes = []
    if goal:
        notes.append("%.2fx the %dx goal" % (rt / goal, goal))
    if plain and get(plain):
        notes.append("%.1fx the plain voices (%.1fx real time)" % (rt / get(plain)["realtime"], get(plain)["realtime"]))
    row(label, "%.1fx real time" % rt, "; ".join(notes))

section("Sound: a real game's notes (short and restarting), one game frame of audio at a time")
b, p = get("realGame"), get("realGamePlainVoices")
if b:
    row("a busy game (%.0f voices playing on average)" % b.get("voices", 0.0), "%.1fx real time" % b["realtime"],
        "%.1fx the plain voices (%.1fx real time)" % (b["realtime"] / p["realtime"], p["realtime"]) if p else "")

section("SDL audio callback on one 1024-frame block (23 ms): its cost as a share of the block")
for label, name in (("24 voices", "sdlCallbackTypicalGame"), ("192 voices", "sdlCallbackAllVoices")):
    b = get(name)
    if b:
        row(label, "%.2f %% of the block" % (100 * b.get("share", 0.0)), "%.2f ms a block" % (b["seconds"] * 1e3))

section("Start-up (exec to the first title frame) and peak resident memory of a 30-second game")
s1, s2 = startup.get("tundrelix-sdl1.startup_ms"), startup.get("tundrelix-sdl2.startup_ms")
for prog in ("tundrelix-sdl1", "tundrelix-sdl2"):
    ms = startup.get(prog + ".startup_ms")
    if ms is not None:
        row(prog + " start-up", "%.0f ms (+/- %.0f ms)" % (ms, startup.get(prog + ".startup_resolution_ms", 0) / 2),
            "%.2fx tundrelix-sdl2" % (ms / s2) if prog.endswith("sdl1") and s2 else "")
    mib = startup.get(prog + ".peak_rss_mib")
    if mib is not None:
        row(prog + " peak resident memory", "%.1f MiB" % mib, "")

width = max(len(r[0]) for r in rows if r[1] is not None) + 2
vwidth = max(len(r[1]) for r in rows if r[1] is not None) + 2
for what, value, ratio in rows:
    if value is None:
        print("\n" + what)
        print("-" * len(what))
    else:
        print("  " + what.ljust(width) + value.ljust(vwidth) + ratio)
PYTHON
