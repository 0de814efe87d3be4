#!/usr/bin/env bash
# Records the golden games anew: both programs played to their game over by the scripted
# player of tests/e2e/GoldenGameRecordingEndToEndTest.cpp under a private Xvfb, each game's
# lastGame.replay verified by tundrelix-verify and kept in tests/data/replays with its
# verified score, updates and checksum in tests/data/replays/index.txt.
#   scripts/record-golden-games.sh [build folder]     (default: build-test beside scripts/)
# Only for a deliberate change of the game's rules: bump the project's version first (the
# replay header names the program version that recorded it), so that the old recordings are
# told from the new. The games are played in parallel, one Xvfb each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
data=$root/tests/data/replays
cmake --build "$build" --parallel "$(nproc)" --target e2e_tests tundrelix-verify
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

games=$("$build/bin/e2e_tests" --gtest_list_tests --gtest_filter='Golden/GoldenGameRecording.*' |
  sed -n 's#^  [A-Za-z]*/\([A-Za-z0-9_]*\).*#\1#p')
pids=()
for game in $games; do
  TUNDRELIX_BINARY_DIR=$build TUNDRELIX_SOURCE_DIR=$root TUNDRELIX_RECORD_GOLDEN_GAMES=$work \
    "$build/bin/e2e_tests" --gtest_filter="Golden/GoldenGameRecording.*/$game" >"$work/$game.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
  cat "$work"/*.log >&2
  echo "a golden game was not recorded; tests/data/replays is left as it was" >&2
  exit 1
fi

# Every recording must verify before any of them replaces the old set.
(cd "$work" && "$build/bin/tundrelix-verify" ./*.replay) >"$work/verified.txt" || {
  cat "$work/verified.txt" >&2
  echo "a recording does not verify; tests/data/replays is left as it was" >&2
  exit 1
}
rm -f "$data"/*.replay
cp "$work"/*.replay "$data/"
{
  echo "# The golden games: each recording's verified score, updates and the arena's checksum"
  echo "# after its last update, as tundrelix-verify gives them. Written by"
  echo "# scripts/record-golden-games.sh; tests/verify/GoldenGamesTest.cpp holds every file to it."
  sed -n 's#^\./\(.*\.replay\): verified: score \([0-9]*\), updates \([0-9]*\), checksum \([0-9a-f]*\)$#\1 \2 \3 \4#p' \
    "$work/verified.txt"
} >"$data/index.txt"
cat "$data/index.txt"
