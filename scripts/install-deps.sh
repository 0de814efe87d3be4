#!/usr/bin/env bash
# Installs every package Tundrelix needs to build, run, test and benchmark on Debian 12.
# Runs apt-get directly as root, through sudo otherwise. Safe to run again: apt-get skips
# what is already installed, and the package lists are refreshed only when they are missing
# or older than a day.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config git
  # the two platform layers and their image decoders
  libsdl1.2-dev libsdl-image1.2-dev libsdl2-dev libsdl2-image-dev
  # Xlib, for the game's own line when the X server goes away
  libx11-dev
  # drawing and text
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libglew-dev libfreetype-dev
  # the picture generator (tools/picgen) writes PNG through zlib
  zlib1g-dev
  # sound
  portaudio19-dev libasound2-dev libasound2-plugins libvorbis-dev libogg-dev
  # the game's font
  fonts-bebas-neue
  # tests: a virtual display, synthetic input, image tools, desktop entry checks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # tests: a JSON reader for the verifier's --json lines
  nlohmann-json3-dev
  xvfb xauth x11-utils xdotool imagemagick desktop-file-utils
  # tests: the one that holds a lock as the package manager does
  python3
  # a small window manager, for the test that switches SDL 2 to full screen and back (a bare
  # X server has nobody to carry out a full-screen request)
  jwm
  # package checks: Debian's package checker, AppStream validation, manual pages
  lintian appstream groff-base man-db
  # the scoreboard (tundrelix-board): HTTP, JSON, its two databases, SHA-256 digests, the PostgreSQL server its
  # tests start, and the load generator of its benchmark
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql-15 wrk
  # fuzzing and sanitizers
  clang libclang-rt-14-dev
  # benchmarks only: a peer renderer to compare against
  libsfml-dev
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Another program may hold the package manager's lock (an automatic update, as on many
# desktops): wait for it, saying so, rather than fail at once. apt-get waits for a lock taken
# after that on its own, just as long.
bash "$(dirname "$0")/wait-for-package-manager.sh" || exit 1
wait=(-o "DPkg::Lock::Timeout=${TUNDRELIX_PACKAGE_LOCK_WAIT:-600}")
lists=/var/lib/apt/lists
if [ -z "$(find "$lists" -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
  "${sudo[@]}" apt-get "${wait[@]}" update
fi
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait[@]}" install -y --no-install-recommends "${missing[@]}"
