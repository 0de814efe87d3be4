#!/usr/bin/env bash
# Builds Tundrelix from a fresh checkout and runs every test, display tests included (each
# starts its own Xvfb). Test artefacts (screenshots, recordings) go to build-test/artefacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNDRELIX_BUILD_TESTS=ON
cmake --build "$root/build-test" --parallel "$jobs"
cd "$root/build-test"
ctest --output-on-failure --parallel "$jobs" --timeout 900
