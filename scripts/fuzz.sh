#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, the engine instrumented for coverage) and runs each one for
# a number of seconds, two at a time. Each run starts from the committed seed corpus (and
# from what earlier runs of this build folder found); a crash, a leak, a sanitizer report, a
# timeout or a failed check leaves its input under <build>/fuzz-findings/<target>/ and makes
# the script fail.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Environment: TUNDRELIX_FUZZ_BUILD (build folder, default build-fuzz), TUNDRELIX_FUZZ_JOBS
# (targets run at once, default 2), TUNDRELIX_FUZZ_SEED (the mutation seed, default 1; 0 lets
# each run pick its own).
#
# With a fixed seed a run is repeatable: a slower machine walks a shorter stretch of the same
# sequence of inputs, so a CI run finds nothing a longer run here did not find first. A fresh
# seed (TUNDRELIX_FUZZ_SEED=0) is for hunting.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${TUNDRELIX_FUZZ_BUILD:-$root/build-fuzz}
jobs=${TUNDRELIX_FUZZ_JOBS:-2}
seed=${TUNDRELIX_FUZZ_SEED:-1}

all_targets=()
for source in "$root"/fuzz/*Fuzzer.cpp; do all_targets+=("$(basename "$source" .cpp)"); done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# A folder already configured with the fuzz targets (the sanitizer build of
# scripts/sanitize.sh, say) is used as it is.
if ! grep -qs '^TUNDRELIX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DTUNDRELIX_FUZZ=ON -DTUNDRELIX_BUILD_TESTS=OFF -DTUNDRELIX_BUILD_BENCH=OFF -DTUNDRELIX_WERROR=ON \
    "-DTUNDRELIX_SANITIZE=address,undefined,fuzzer-no-link" >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" --parallel "$(nproc)"

# The suppressions name leaks inside system libraries only (see the file); matching them
# needs full stacks of every allocation, which costs speed, so only the targets that call
# into those libraries take them. Those libraries also ask for absurd amounts of memory on
# broken headers and cope when they get none, as they do outside the sanitizer, so there any
# request over 256 MiB returns null: a few of those, live or in the sanitizer's quarantine,
# stay under the 2 GiB the fuzzer allows. The game's largest picture takes 4 MiB.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
library_targets=" ImageDecodeFuzzer VorbisFileFuzzer "
library_options=fast_unwind_on_malloc=0:allocator_may_return_null=1:max_allocation_size_mb=256
# The readers fsync what they write; on a memory-backed folder that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local target=$1
  local findings=$build/fuzz-findings/$target
  local corpus=$build/fuzz-corpus/$target
  mkdir -p "$findings" "$corpus"
  local asan=$ASAN_OPTIONS timeout=10
  # A PNG chunk may claim up to 2 GiB that are not there, and the PNG reader feeds that much
  # to the inflater before it gives up: some 20 s under the sanitizer for a 1 GiB claim.
  # Slow, but it ends; a hang is what the limit is for.
  if [[ $library_targets == *" $target "* ]]; then asan=$asan:$library_options timeout=60; fi
  # New inputs go to the build's own corpus; the committed seeds are only read.
  if ASAN_OPTIONS=$asan "$build/bin/$target" "$corpus" "$root/fuzz/corpus/$target" \
      -seed="$seed" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$findings/log.txt" 2>&1; then
    echo "fuzz: $target ok ($(grep -o 'Done [0-9]* runs' "$findings/log.txt" | tail -n 1 | grep -o '[0-9]*') runs in ${seconds}s)"
  else
    echo "fuzz: $target FAILED, see $findings/log.txt:"
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$findings/log.txt" | head -n 8
    return 1
  fi
}
export -f run_one
export build root seconds seed library_targets library_options

start=$(date +%s)
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1
echo "fuzz: ${#targets[@]} targets, $(( $(date +%s) - start ))s of fuzzing"
exit $status
