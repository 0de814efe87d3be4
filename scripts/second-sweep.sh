#!/usr/bin/env bash
# Runs the suites that play games (the end-to-end and robustness labels) once for each of a
# row of seconds, with the programs' clock standing at that second (tests/hooks/
# FixedClockSecond.c): every program started in one second plays the same games, so a test
# that fails only in some seconds fails there every time. Prints one line per second and the
# failed tests; the logs stay in the build folder's second-sweep/. A test that starts the
# program again after a game it cannot use (one in which the player was hit too early) meets
# the same game on every launch here, where a real clock gives each launch a second of its
# own: its failure in a second says that second's game is one it cannot use, no more.
#
#   scripts/second-sweep.sh [FIRST_SECOND [COUNT [LABELS]]]
#
# FIRST_SECOND defaults to now, COUNT to 10, LABELS to "e2e|robustness". Uses build-test
# (scripts/test.sh builds it); TUNDRELIX_SWEEP_JOBS tests run at once (all cores by default).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-test
first=${1:-$(date +%s)}
count=${2:-10}
labels=${3:-e2e|robustness}
jobs=${TUNDRELIX_SWEEP_JOBS:-$(nproc)}
hook=$build/test-hooks/tundrelix_fixed_clock_second.so
[ -e "$hook" ] || { echo "no $hook: build the tests first" >&2; exit 1; }
mkdir -p "$build/second-sweep"
failed=0
for ((i = 0; i < count; ++i)); do
  second=$((first + i))
  log=$build/second-sweep/$second.log
  (cd "$build" && TUNDRELIX_FIXED_SECOND=$second LD_PRELOAD=$hook \
     ctest -L "$labels" --parallel "$jobs" --timeout 300 --output-on-failure >"$log" 2>&1)
  echo "$second: $(grep 'tests passed' "$log")"
  grep -E '\((Failed|Timeout)\)' "$log" | sed 's/^/    /'
  grep -qE '\((Failed|Timeout)\)' "$log" && failed=$((failed + 1))
done
echo "$failed of $count seconds had a failure"
[ $failed -eq 0 ]
