#!/usr/bin/env bash
# Builds bench/ in release mode in its own build folder (build-bench) and prints one table of
# every figure. Figures that are compared are measured side by side in the same run and given
# as ratios, since the machine may be shared and noisy. The benchmarks of one program run in
# random interleaving; every repetition runs for at least a second after the benchmark's own
# warm-up frames; a single figure is the median of its repetitions, with the spread (half the
# range between the fastest and the slowest repetition, as a share of the median) beside it.
# The drawing is measured in pairs (see below): a ratio of ours to a peer is worked out pair by
# pair and given as the median and the range of the per-pair ratios, with the number of pairs.
# Takes about half an hour, more when the machine is busy (more pairs).
#   scripts/bench.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
jobs=$(nproc)
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTUNDRELIX_BUILD_BENCH=ON -DTUNDRELIX_BUILD_TESTS=ON \
    >"$build/bench-configure.log" 2>&1 || { cat "$build/bench-configure.log"; exit 1; }
targets=(bench_ArenaScalingBenchmark bench_DrawingBenchmark bench_SoundBenchmark bench_StartupBenchmark
    bench_FixedStepBenchmark bench_VerifyBenchmark bench_BoardGames tundrelix-board tundrelix-verify)
if grep -q '^SFML_GRAPHICS_FOUND:INTERNAL=1' "$build/CMakeCache.txt"; then
    targets+=(bench_SfmlSpritesBenchmark)
fi
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" >"$build/bench-build.log" 2>&1 ||
    { tail -40 "$build/bench-build.log"; exit 1; }

results="$build/bench-results"
mkdir -p "$results"
export TUNDRELIX_BINARY_DIR="$build"
# The golden games the verification benchmark plays.
export TUNDRELIX_SOURCE_DIR="$root"
rm -f "$results"/*.json
min_time=1
# A command the drawing benchmarks run under (see below); none for the others.
pin=()
# One program: its repetitions in random interleaving, every repetition (not only the
# aggregates) into the results; `tag` tells the files of a program's turns apart.
# `filter`: only the benchmarks whose names match (all when empty).
run() {
    local name=$1 repetitions=$2 tag=${3:-} filter=${4:-}
    [ -x "$build/bin/bench_$name" ] || return 0
    echo "running $name $tag..." >&2
    ${pin[@]+"${pin[@]}"} "$build/bin/bench_$name" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_min_time="$min_time" \
        --benchmark_filter="${filter:-.}" --benchmark_format=json --benchmark_out_format=json \
        --benchmark_out="$results/$name$tag.json" >/dev/null 2>"$results/$name$tag.log" ||
        echo "  $name $tag ended with status $? (see $results/$name$tag.log)" >&2
}
# The simulation on one core: the benchmark runs on the calling thread only.
run ArenaScalingBenchmark 7
run SoundBenchmark 7
run VerifyBenchmark 5
# Real time on the real clock: 90 drawings a repetition, a few seconds each.
run FixedStepBenchmark 3
# Drawing, in pairs: one repetition of each of our drawers' benchmarks, then one of each
# peer's (SDL_Renderer in the same program, SFML in a program of its own), the other way round
# in every other pair, so that both halves of a pair see the same moments of the machine. A
# ratio of ours to a peer is taken within each pair (ratios.py) and the table gives the median
# and the range of the per-pair ratios. TUNDRELIX_BENCH_PAIRS pairs first (7 when unset); then,
# while a ratio's range is wider than a fifth of its median, further pairs of only the
# benchmarks behind such ratios, up to TUNDRELIX_BENCH_MAX_PAIRS pairs (15). The drawing is
# held to the cores of TUNDRELIX_BENCH_CPUS (a taskset list; the last four cores when unset)
# and llvmpipe draws on LP_NUM_THREADS threads (4 when unset), ours and the peers' alike.
cores=$(nproc)
pin=(taskset -c "${TUNDRELIX_BENCH_CPUS:-$((cores > 4 ? cores - 4 : 0))-$((cores - 1))}")
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
ours='/(GLESDrawer|GLImmediateDrawer)/|^FillRateLimit|^SpriteMatrix'
peers='/(SDL_Renderer|SFML|SFML_VertexArray)/'
cat >"$results/ratios.py" <<'PYTHON'
# The drawing's pairs: every ratio of ours to a peer, pair by pair. Imported by the table;
# run as a program it prints the filters of the benchmarks behind ratios whose range is wide
# (ours, then the peers'), or nothing when every range is narrow.
import json, os, re, statistics, sys

def pairs(folder):
    """{pair number: {benchmark name: (seconds, process CPU seconds)}}."""
    found = {}
    for file in os.listdir(folder):
        m = re.match(r"(DrawingBenchmark|SfmlSpritesBenchmark)\.(ours|peer)\.(\d+)\.json$", file)
        if not m:
            continue
        try:
            with open(os.path.join(folder, file)) as f:
                data = json.load(f)
        except ValueError:  # a run that ended without its results
            continue
        runs = found.setdefault(int(m.group(3)), {})
        for b in data.get("benchmarks", []):
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
            name = b["run_name"].replace("/process_time", "").replace("/real_time", "")
            runs[name] = (b["real_time"] * unit, b["cpu_time"] * unit)
    return found

SPRITE_PEERS = ("SDL_Renderer", "SFML", "SFML_VertexArray")

def ratios(found):
    """{(what, drawer, argument): [per-pair ratio, ...]} and the benchmarks behind each."""
    out, behind = {}, {}
    def add(key, value, names):
        out.setdefault(key, []).append(value)
        behind[key] = names
    for runs in found.values():
        for name, (seconds, cpu) in runs.items():
            parts = name.split("/")
            if len(parts) != 3 or parts[1] not in ("GLESDrawer", "GLImmediateDrawer"):
                continue
            family, drawer, arg = parts
            if family in ("Sprites", "TinySprites"):
                peer = [runs["%s/%s/%s" % (family, p, arg)][0] for p in SPRITE_PEERS
                        if "%s/%s/%s" % (family, p, arg) in runs]
                if peer:
                    # Sprites a second against the faster peer's: its time over ours.
                    add((family, drawer, arg), min(peer) / seconds,
                        [name] + ["%s/%s/%s" % (family, p, arg) for p in SPRITE_PEERS])
            elif family in ("Replay", "Replay1080"):
                sdl = runs.get("%s/SDL_Renderer/%s" % (family, arg))
                if sdl:
                    add((family + " cpu", drawer, arg), cpu / sdl[1], [name, "%s/SDL_Renderer/%s" % (family, arg)])
                    add((family + " time", drawer, arg), seconds / sdl[0], [name, "%s/SDL_Renderer/%s" % (family, arg)])
                if family == "Replay1080":
                    add(("frame ms", drawer, arg), seconds * 1e3, [name])
    return out, behind

def summary(values):
    """(median, lowest, highest, pairs)."""
    return statistics.median(values), min(values), max(values), len(values)

def wide(values):
    m, lo, hi, _ = summary(values)
    return len(values) >= 2 and m > 0 and (hi - lo) / m > 0.2

if __name__ == "__main__":
    found = pairs(sys.argv[1])
    out, behind = ratios(found)
    names = sorted({n for key, v in out.items() if key[0] != "frame ms" and wide(v) for n in behind[key]})
    if names:
        # The names as they stand before the timing suffixes (/real_time, /process_time).
        exact = lambda ns: "|".join("^" + re.escape(n) + "(/|$)" for n in ns)
        print(exact([n for n in names if re.search(r"/(GLESDrawer|GLImmediateDrawer)/", n)]))
        print(exact([n for n in names if not re.search(r"/(GLESDrawer|GLImmediateDrawer)/", n)]))
PYTHON
pair() {  # number, our filter, the peers' filter
    local k=$1
    if ((k % 2)); then
        run DrawingBenchmark 1 ".ours.$k" "$2"
        run DrawingBenchmark 1 ".peer.$k" "$3"
        run SfmlSpritesBenchmark 1 ".peer.$k" "$3"
    else
        run SfmlSpritesBenchmark 1 ".peer.$k" "$3"
        run DrawingBenchmark 1 ".peer.$k" "$3"
        run DrawingBenchmark 1 ".ours.$k" "$2"
    fi
}
first=${TUNDRELIX_BENCH_PAIRS:-7}
for ((k = 1; k <= first; k++)); do pair "$k" "$ours" "$peers"; done
for ((k = first + 1; k <= ${TUNDRELIX_BENCH_MAX_PAIRS:-15}; k++)); do
    mapfile -t filters < <(python3 "$results/ratios.py" "$results")
    [ "${#filters[@]}" -eq 2 ] || break
    pair "$k" "${filters[0]}" "${filters[1]}"
done
pin=()
echo "running the scoreboard's figures (SQLite and PostgreSQL) ..." >&2
bash "$root/scripts/board-bench.sh" "$build" "$results/board.txt" >"$results/board.log" 2>&1 || true
echo "running StartupBenchmark (two 30-second games) ..." >&2
"$build/bin/bench_StartupBenchmark" >"$results/startup.txt" 2>"$results/startup.log" || true

python3 - "$results" <<'PYTHON'
import json, os, sys

folder = sys.argv[1]
sys.path.insert(0, folder)
import ratios as pairwise
paired, _ = pairwise.ratios(pairwise.pairs(folder))
def paired_text(key, unit="x"):
    """The median of the per-pair values, their range and how many pairs, or None."""
    values = paired.get(key)
    if not values:
        return None
    m, lo, hi, n = pairwise.summary(values)
    return "%.2f%s (%.2f-%.2f, %d pairs)" % (m, unit, lo, hi, n)
# Every repetition of every benchmark, from all the files (a program's turns included).
repetitions = {}
for file in sorted(os.listdir(folder)):
    if not file.endswith(".json"):
        continue
    with open(os.path.join(folder, file)) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"].replace("/process_time", "").replace("/real_time", "")
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        repetitions.setdefault(name, []).append(dict(b, seconds=b["real_time"] * unit, cpu=b["cpu_time"] * unit))
# The median repetition of each (its counters with it) and the spread of its times.
medians = {}
for name, runs in repetitions.items():
    runs.sort(key=lambda b: b["seconds"])
    m = dict(runs[len(runs) // 2])
    if len(runs) % 2 == 0:
        m["seconds"] = (runs[len(runs) // 2 - 1]["seconds"] + runs[len(runs) // 2]["seconds"]) / 2
    m["spread"] = (runs[-1]["seconds"] - runs[0]["seconds"]) / 2 / m["seconds"] if m["seconds"] else 0.0
    cpus = sorted(r["cpu"] for r in runs)
    m["cpu"] = cpus[len(cpus) // 2]
    m["repetitions"] = len(runs)
    medians[name] = m

startup = {}
path = os.path.join(folder, "startup.txt")
if os.path.exists(path):
    for line in open(path):
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "RESULT":
            startup[parts[1]] = float(parts[2])

rows = []
def row(what, value, ratio="", spread=None):
    if spread is not None:
        value += " +/-%.0f%%" % (100 * spread)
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
    row(label, "%.0f us/frame" % (b["seconds"] * 1e6), ratio, b["spread"])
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

section("verify: the golden games proven by ReplayVerifier, updates only, one core (median)")
games = sorted((name[len("Verify/"):], b) for name, b in medians.items() if name.startswith("Verify/"))
for game, b in games:
    row("%s (%d updates, arena up to %d collidables)" % (game, b["updates"], b["largestArena"]),
        "%.0f updates/s" % b["updatesPerSecond"], "%.0fx real time" % (b["updatesPerSecond"] / 60), b["spread"])
if games:
    # The heaviest: the game whose updates cost the most on average.
    heaviest = min(games, key=lambda g: g[1]["updatesPerSecond"])
    by_length = sorted(games, key=lambda g: g[1]["updates"])
    typical = by_length[len(by_length) // 2]
    for label, (game, b), goal in (("heaviest golden game", heaviest, 100), ("typical golden game", typical, 500)):
        times = b["updatesPerSecond"] / 60
        row("%s: %s" % (label, game), "%.0fx real time" % times,
            "target >= %dx: %s" % (goal, "met" if times >= goal else "NOT met"))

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

section("Drawing: rotated tinted 32x32 atlas sprites, 1280x720, llvmpipe on Xvfb, vsync off, linear filtering everywhere")
peers = ["GLESDrawer", "GLImmediateDrawer", "SDL_Renderer", "SFML", "SFML_VertexArray"]
def sprites_per_second(name, n):
    b = get(name)
    return (n / b["seconds"], b["spread"]) if b else (None, None)
for n in (1000, 5000, 20000):
    rate = {p: sprites_per_second("Sprites/%s/%d" % (p, n), n) for p in peers}
    peer_rates = [rate[p][0] for p in ("SDL_Renderer", "SFML", "SFML_VertexArray") if rate[p][0]]
    faster = max(peer_rates) if peer_rates else None
    limit, limit_spread = sprites_per_second("FillRateLimit/%d" % n, n)
    for p in peers:
        r, spread = rate[p]
        if not r:
            continue
        notes = []
        text = paired_text(("Sprites", p, str(n)))
        if p.startswith("GL") and text:
            notes.append(text + " the faster peer")
        if p.startswith("GL") and limit:
            notes.append("%.2f of the fill-rate limit" % (r / limit))
        per_draw, _ = sprites_per_second("SpritesPerDraw/%s/%d" % (p, n), n)
        if per_draw:
            notes.append("%.1fx its per-draw path" % (r / per_draw))
        own = get("Sprites/%s/%d" % (p, n))
        if own and "own CPU %" in own and n < 8192:
            notes.append("own CPU work %.1f%% of the frame" % own["own CPU %"])
        row("%d sprites, %s" % (n, p), "%.0fk sprites/s" % (r / 1000), ", ".join(notes), spread)
    if limit:
        row("%d sprites, fill-rate limit (one call, static buffer)" % n, "%.0fk sprites/s" % (limit / 1000), "",
            limit_spread)
one, own = get("SpritesOneTint/GLESDrawer/5000"), get("Sprites/GLESDrawer/5000")
if one and own:
    row("5000 sprites, GLESDrawer, all of one tint", "%.1f fps" % (1.0 / one["seconds"]),
        "%.2fx the same sprites each with its own tint" % (own["seconds"] / one["seconds"]), one["spread"])
pl, ch = get("SpriteMatrix/Placed"), get("SpriteMatrix/Chain")
if pl and ch:
    row("shader drawer's matrix work per sprite: placed / stack chain",
        "%.0f / %.0f ns" % (pl["seconds"] * 1e6, ch["seconds"] * 1e6), "placed %.1fx faster" % (ch["seconds"] / pl["seconds"]))
for label in ("GLESDrawer", "GLImmediateDrawer"):
    b, reference = get("HeavyArenaDrawn/" + label), get("HeavyArenaDrawnPerDraw/" + label)
    if b:
        row("heavy arena drawn for real, %s" % label, "%.1f ms/frame" % (b["seconds"] * 1e3),
            "%.2fx the per-draw path's %.1f ms" % (b["seconds"] / reference["seconds"], reference["seconds"] * 1e3)
            if reference else "", b["spread"])
section("Drawing: rotated tinted 4x4 atlas sprites, 1280x720 (the drawer's own work, not filling pixels)")
for n in (5000, 50000, 200000):
    rate = {p: sprites_per_second("TinySprites/%s/%d" % (p, n), n) for p in peers}
    peer_rates = [rate[p][0] for p in ("SDL_Renderer", "SFML", "SFML_VertexArray") if rate[p][0]]
    faster = max(peer_rates) if peer_rates else None
    for p in peers:
        r, spread = rate[p]
        if not r:
            continue
        text = paired_text(("TinySprites", p, str(n)))
        note = text + " the faster peer" if p.startswith("GL") and text else ""
        row("%d 4x4 sprites, %s" % (n, p), "%.0fk sprites/s" % (r / 1000), note, spread)

section("Drawing: the game's recorded frames replayed, 1280x720 and 1920x1080 (the game area scaled into the window)")
frames = ["title", "heavy arena", "busy play"]
for prefix, size in (("Replay1080", " 1920x1080"),):
    for k, frame in enumerate(frames):
        sdl = get("%s/SDL_Renderer/%d" % (prefix, k))
        for p in ("GLESDrawer", "GLImmediateDrawer", "SDL_Renderer", "SFML"):
            b = get("%s/%s/%d" % (prefix, p, k))
            if not b:
                continue
            note = "process CPU %.1f ms/frame" % (b["cpu"] * 1e3)
            cpu, time = paired_text((prefix + " cpu", p, str(k))), paired_text((prefix + " time", p, str(k)))
            if cpu and time:
                note += "; %s the SDL_Renderer replay's time, %s its process CPU" % (time, cpu)
            if b.get("missing pictures"):
                note += " (%d draws found no picture)" % b["missing pictures"]
            row("replayed %s frame%s, %s" % (frame, size, p), "%.1f ms/frame" % (b["seconds"] * 1e3), note,
                b["spread"])
for k, frame in enumerate(frames):
    sdl = get("Replay/SDL_Renderer/%d" % k)
    for p in ("GLESDrawer", "GLImmediateDrawer", "SDL_Renderer", "SFML"):
        b = get("Replay/%s/%d" % (p, k))
        if not b:
            continue
        # The replays measure the CPU time of the whole process (llvmpipe's threads included).
        note = "process CPU %.1f ms/frame" % (b["cpu"] * 1e3)
        cpu, time = paired_text(("Replay cpu", p, str(k))), paired_text(("Replay time", p, str(k)))
        if cpu and time:
            note += "; %s the SDL_Renderer replay's time, %s its process CPU" % (time, cpu)
        if b.get("missing pictures"):
            note += " (%d draws found no picture)" % b["missing pictures"]
        row("replayed %s frame, %s" % (frame, p), "%.1f ms/frame" % (b["seconds"] * 1e3), note, b["spread"])
    for p in ("GLESDrawer", "GLImmediateDrawer"):
        b = get("ReplayPerDraw/%s/%d" % (p, k))
        if b:
            note = "process CPU %.1f ms/frame" % (b["cpu"] * 1e3)
            if sdl:
                note += "; %.2fx the SDL_Renderer replay's process CPU" % (b["cpu"] / sdl["cpu"])
            row("replayed %s frame, %s per-draw path" % (frame, p), "%.1f ms/frame" % (b["seconds"] * 1e3), note,
                b["spread"])

section("Drawing targets: process CPU per replayed frame against the SDL_Renderer replay's, pair by pair "
        "(median, range, pairs); the shader drawer's 1920x1080 frame time")
for prefix, size in (("Replay", "1280x720"), ("Replay1080", "1920x1080")):
    for k, frame in enumerate(frames):
        for p in ("GLESDrawer", "GLImmediateDrawer"):
            values = paired.get((prefix + " cpu", p, str(k)))
            if not values:
                continue
            m, lo, hi, n = pairwise.summary(values)
            row("%s %s, %s: at most 0.6x" % (frame, size, p), "%.2fx (%.2f-%.2f, %d pairs)" % (m, lo, hi, n),
                "met" if m <= 0.6 else "not met")
for k, frame in enumerate(frames):
    values = paired.get(("frame ms", "GLESDrawer", str(k)))
    if values:
        m, lo, hi, n = pairwise.summary(values)
        row("%s 1920x1080, GLESDrawer drawing and swap: at most 10 ms" % frame,
            "%.1f ms (%.1f-%.1f, %d pairs)" % (m, lo, hi, n), "met" if m <= 10 else "not met")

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
    row(label, "%.1fx real time" % rt, "; ".join(notes), b["spread"])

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

section("Start-up from exec (the loading screen's first frame, the title's first frame, the title shown once its fade-in has nearly finished) and peak resident memory of a 30-second game")
s1, s2 = startup.get("tundrelix-sdl1.first_title_frame_ms"), startup.get("tundrelix-sdl2.first_title_frame_ms")
for prog in ("tundrelix-sdl1", "tundrelix-sdl2"):
    half = startup.get(prog + ".startup_resolution_ms", 0) / 2
    loading, first, shown = (startup.get(prog + "." + k) for k in ("loading_ms", "first_title_frame_ms", "startup_ms"))
    if loading is not None:
        row(prog + " to the loading screen's first frame", "%.0f ms (+/- %.0f ms)" % (loading, half), "")
    if first is not None:
        note = "%.0f ms of it the loading screen's frames" % (first - loading) if loading is not None else ""
        if prog.endswith("sdl1") and s2:
            note += "; %.2fx tundrelix-sdl2" % (first / s2)
        row(prog + " to the title's first frame", "%.0f ms (+/- %.0f ms)" % (first, half), note)
    if shown is not None:
        row(prog + " to the title shown (fade-in nearly over)", "%.0f ms (+/- %.0f ms)" % (shown, half), "")
    mib = startup.get(prog + ".peak_rss_mib")
    if mib is not None:
        row(prog + " peak resident memory", "%.1f MiB" % mib, "")

board = {}
path = os.path.join(folder, "board.txt")
if os.path.exists(path):
    for line in open(path):
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "RESULT":
            board[parts[1]] = parts[2:]
if board:
    cores, games = board.get("cores", ["?"])[0], board.get("games", ["?", "?"])
    section("board: verified submissions per second (%s different games of %s s on average, each replayed in a "
            "child process) and GET /api/v1/scores?limit=100 with 50 clients (wrk, loopback)" % (games[0], games[1]))
    for kind, label in (("sqlite", "SQLite"), ("postgresql", "PostgreSQL")):
        one, every = board.get(kind + ".one_core"), board.get(kind + ".all_cores")
        if one and every:
            row(label + ": submissions verified and kept, one verifier", "%s a second" % one[0], "")
            row(label + ": the same, %s verifiers (one per core)" % cores, "%s a second" % every[0],
                "%.1fx one verifier" % (float(every[0]) / float(one[0])))
        ranking = board.get(kind + ".ranking")
        if ranking:
            row(label + ": the top 100, median / 99th percentile", "%s ms / %s ms" % (ranking[0], ranking[1]),
                "%s requests a second" % ranking[2])

width = max(len(r[0]) for r in rows if r[1] is not None) + 2
vwidth = max(len(r[1]) for r in rows if r[1] is not None) + 2
for what, value, ratio in rows:
    if value is None:
        print("\n" + what)
        print("-" * len(what))
    else:
        print("  " + what.ljust(width) + value.ljust(vwidth) + ratio)
PYTHON
