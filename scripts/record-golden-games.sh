#!/usr/bin/env bash
# Records the golden games anew: both programs played to their game over by the scripted
# player of tests/e2e/GoldenGameRecordingEndToEndTest.cpp under a private Xvfb, each game's
# lastGame.replay verified by tundrelix-verify and kept in tests/data/replays with its
# verified score, updates and checksum in tests/data/replays/index.txt.
#   scripts/record-golden-games.sh [--tries N] [--jobs N] [build folder]
#                                              (default: 1 try, build-test beside scripts/)
# Only for a deliberate change of the game's rules: bump the project's version first (the
# replay header names the program version that recorded it), so that the old recordings are
# told from the new. The games are played in parallel, one Xvfb each, at most --jobs at a time
# (default 8) under nice. Each game's start is random, so with --tries N every game is played N
# times and the try kept is the one that goes furthest towards what that game is for, as
# tests/hooks/ReplayCoverage.cpp measures it: the long game the largest arena (a pickup kind
# counting as ten collidables), the paste game a filled bullet clipboard, every other the most
# pickup kinds and edit words seen. The
# recordings already kept take part as one more try while they still verify, so a run of
# tries never loses a game that an earlier run found; after a rule change they part or, with
# the version bumped, are refused, and only the new tries remain.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tries=1
jobs=8
while [ $# -gt 0 ]; do
  case $1 in
    --tries) tries=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
  esac
done
case $tries$jobs in *[!0-9]*) echo "--tries and --jobs take a number" >&2; exit 2 ;; esac
build=${1:-$root/build-test}
data=$root/tests/data/replays
cmake --build "$build" --parallel "$(nproc)" --target e2e_tests tundrelix-verify tundrelix-replay-coverage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

games=$("$build/bin/e2e_tests" --gtest_list_tests --gtest_filter='Golden/GoldenGameRecording.*' |
  sed -n 's#^  [A-Za-z]*/\([A-Za-z0-9_]*\).*#\1#p')
for try in $(seq 1 "$tries"); do
  mkdir -p "$work/try$try"
  for game in $games; do echo "$try $game"; done
done | xargs -P "$jobs" -L 1 sh -c '
  LP_NUM_THREADS=2 TUNDRELIX_BINARY_DIR=$1 TUNDRELIX_SOURCE_DIR=$2 TUNDRELIX_RECORD_GOLDEN_GAMES=$3/try$4 \
    nice "$1/bin/e2e_tests" --gtest_filter="Golden/GoldenGameRecording.*/$5" >"$3/try$4/$5.log" 2>&1 ||
    echo "try $4 of $5 was not recorded" >&2' sh "$build" "$root" "$work" || true

# Only a recording that verifies is a candidate; each game needs one.
chosen=$work/chosen
mkdir -p "$chosen" "$work/try0"
cp "$data"/*.replay "$work/try0/" 2>/dev/null || true
for try in $(seq 0 "$tries"); do
  (cd "$work/try$try" && for f in *.replay; do
     [ -e "$f" ] || continue
     if "$build/bin/tundrelix-verify" "$f" >/dev/null; then
       "$build/test-hooks/tundrelix-replay-coverage" "$f" | sed "s#^#$try #"
     else
       echo "try $try of $f does not verify" >&2
     fi
   done)
done >"$work/coverage.txt"
# Each line: try FILE: updates N score N words W pickups P filled F selected S paused Z
# collidables C enemies E. The worth of a try for its game, highest kept.
awk '{
  file = $2; sub(/:$/, "", file); game = file; sub(/\.replay$/, "", game)
  words = ($8 == "-") ? 0 : split($8, w, ",")
  pickups = ($10 == "-") ? 0 : split($10, p, ",")
  broad = 1000 * pickups + 300 * words + 200 * $12 + 100 * $14 + $4 / 100
  if (game ~ /long-heavy-arena/) worth = 10 * $18 + 100 * pickups + 30 * words + $4 / 100
  else if (game ~ /paste-bursts/) worth = 100000 * $12 + broad
  else worth = broad
  if (!(game in best) || worth > best[game]) { best[game] = worth; pick[game] = $1 " " file }
} END { for (g in pick) print pick[g] }' "$work/coverage.txt" >"$work/picked.txt"
for game in $games; do
  file=${game//_/-}.replay
  grep -q " $file\$" "$work/picked.txt" || {
    cat "$work"/try*/"$game".log >&2 || true
    echo "no try of $game was recorded and verified; tests/data/replays is left as it was" >&2
    exit 1
  }
done
while read -r try file; do cp "$work/try$try/$file" "$chosen/$file"; done <"$work/picked.txt"

# Every recording must verify before any of them replaces the old set.
(cd "$chosen" && "$build/bin/tundrelix-verify" ./*.replay) >"$work/verified.txt" || {
  cat "$work/verified.txt" >&2
  echo "a recording does not verify; tests/data/replays is left as it was" >&2
  exit 1
}
rm -f "$data"/*.replay
cp "$chosen"/*.replay "$data/"
{
  echo "# The golden games: each recording's verified score, updates and the arena's checksum"
  echo "# after its last update, as tundrelix-verify gives them. Written by"
  echo "# scripts/record-golden-games.sh; tests/verify/GoldenGamesTest.cpp holds every file to it."
  sed -n 's#^\./\(.*\.replay\): verified: score \([0-9]*\), updates \([0-9]*\), checksum \([0-9a-f]*\)$#\1 \2 \3 \4#p' \
    "$work/verified.txt"
} >"$data/index.txt"
cat "$data/index.txt"
echo "what each kept game went through ($tries tries of each):"
(cd "$chosen" && "$build/test-hooks/tundrelix-replay-coverage" ./*.replay)
