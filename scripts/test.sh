#!/usr/bin/env bash
# Builds Tundrelix from a fresh checkout and runs every test:
#   1. the Debian package, installed and started as a user would (scripts/package-test.sh);
#   2. the unit suites and the long soak under AddressSanitizer and UndefinedBehaviorSanitizer,
#      the audio hand-off under ThreadSanitizer (scripts/sanitize.sh);
#   3. every fuzz target for 60 seconds (scripts/fuzz.sh), from the sanitizer build of 2;
#   4. the whole test suite: unit, drawing (real OpenGL on llvmpipe), robustness and the
#      end-to-end suite, each display test with an Xvfb of its own.
# Every stage runs even when an earlier one failed; the script fails if any did. Screenshots
# and recordings of the end-to-end suite go to build-test/artefacts.
#
#   scripts/test.sh            everything, as CI runs it
#   scripts/test.sh quick      only stage 4
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
mode=${1:-all}
build=$root/build-test
# Line tables are all a failing test needs, and with -O1 they build far faster than an
# optimised build with full debug information; no test depends on the last bit of speed.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
       "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

bash "$root/scripts/install-deps.sh" || exit 1
# CI treats every compiler warning as an error, and builds the benchmarks (without running them) so
# that a change of an interface they use cannot break them unseen.
cmake -S "$root" -B "$build" "${flags[@]}" -DTUNDRELIX_BUILD_TESTS=ON -DTUNDRELIX_BUILD_BENCH=ON -DTUNDRELIX_WERROR=ON || exit 1
cmake --build "$build" --parallel "$jobs" || exit 1

failed=()
stage() {  # name, command...
  local name=$1 start status
  shift
  start=$(date +%s)
  echo "=== $name"
  "$@"
  status=$?
  echo "=== $name: $([ $status -eq 0 ] && echo ok || echo FAILED) in $(( $(date +%s) - start )) s"
  [ $status -eq 0 ] || failed+=("$name")
}

if [ "$mode" = all ]; then
  stage package bash "$root/scripts/package-test.sh" "$build"
  # The hostile-file runs of the programs are in stage 4; under the sanitizers they would
  # double the time of a CI run.
  stage sanitizers env TUNDRELIX_SANITIZE_PROGRAMS=0 bash "$root/scripts/sanitize.sh"
  # The fuzz targets come from the sanitizer build, which holds them. One target more than
  # there are cores runs at a time: the minute of each is wall time, and on two cores three
  # at once finish the nine targets in three rounds instead of five.
  stage fuzzing env TUNDRELIX_FUZZ_BUILD="$root/build-asan" TUNDRELIX_FUZZ_JOBS=$((jobs + 1)) \
    bash "$root/scripts/fuzz.sh" 60
fi
stage tests bash -c "cd '$build' && ctest --output-on-failure --parallel $jobs --timeout 900"

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed stages: ${failed[*]}"
  exit 1
fi
