#!/usr/bin/env bash
# Builds Tundrelix from a fresh checkout and starts it in a window.
#   scripts/play.sh [sdl1|sdl2] [game options...]     e.g.  scripts/play.sh sdl2 -win -w 1280 -h 720
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTUNDRELIX_BUILD_TESTS=OFF
cmake --build "$root/build" --parallel "$(nproc)" --target tundrelix-sdl1 tundrelix-sdl2
program=tundrelix-sdl2
case "${1:-}" in
  sdl1|sdl2) program="tundrelix-$1"; shift ;;
esac
exec "$root/build/bin/$program" "$@"
