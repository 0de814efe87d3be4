#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (no error, no warning), installs it with
# apt on this machine, checks what it installed (the programs in /usr/games, the font linked
# to the font package's file, the manual pages, the desktop entry and the AppStream
# metadata), starts both installed programs as a user would (from a fresh home: "--version"
# and "--help", then a short windowed run under a private Xvfb) and removes the package
# again, whatever happened.
#   scripts/package-test.sh [build folder]        (default: build-package beside scripts/)
# An existing build folder is used as it is configured (CI packages its test build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

bash "$root/scripts/install-deps.sh"
# A folder that is already configured (the test build, say) is packaged as it is; only what
# the package holds is brought up to date.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTUNDRELIX_BUILD_TESTS=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target tundrelix-sdl1 tundrelix-sdl2 tundrelix-verify tundrelix-board tundrelix_fonts \
  tundrelix_pitches tundrelix-sdl1_man tundrelix-sdl2_man tundrelix-verify_man tundrelix-board_man
rm -f "$build"/tundrelix_*.deb
(cd "$build" && cpack -G DEB)
deb=$(realpath "$(ls "$build"/tundrelix_*.deb)")
echo "package: $deb"
dpkg-deb --field "$deb" Depends

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
board_pid=""
cleanup() {
  status=$?
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$board_pid" ] && kill -KILL "$board_pid" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y tundrelix >/dev/null 2>&1 || true
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "package test FAILED: $*" >&2
  exit 1
}

# Debian's checker: any error or warning fails the test; notes of the informational kind
# are shown and not counted. (As root it says that it would rather not run as root.)
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings"

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$deb"
app=org.tundrelix.Tundrelix
for path in /usr/games/tundrelix-sdl1 /usr/games/tundrelix-sdl2 /usr/games/tundrelix-verify /usr/games/tundrelix-board \
  /usr/share/man/man6/tundrelix-verify.6.gz /usr/share/man/man6/tundrelix-board.6.gz \
  /usr/share/doc/tundrelix/examples/tundrelix-board.service /usr/lib/tundrelix/fonts /usr/lib/tundrelix/pitches \
  /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/tundrelix.png /usr/share/man/man6/tundrelix-sdl1.6.gz \
  /usr/share/man/man6/tundrelix-sdl2.6.gz /usr/share/doc/tundrelix/README.md /usr/share/doc/tundrelix/copyright \
  /usr/share/doc/tundrelix/changelog.gz; do
  [ -e "$path" ] || fail "$path is not installed"
done
desktop-file-validate /usr/share/applications/$app.desktop || fail "the desktop entry is not valid"
appstreamcli validate --no-net /usr/share/metainfo/$app.metainfo.xml || fail "the AppStream metadata is not valid"
# The font is the font package's own file, reached through a link.
font=/usr/lib/tundrelix/fonts/LeagueGothic.otf
[ -L "$font" ] || fail "$font is a copy, not a link to the font package's file"
[ -f "$font" ] || fail "$font leads nowhere: $(readlink "$font")"
dpkg -S "$(readlink -f "$font")" | grep -q '^fonts-bebas-neue:' || fail "$font is not the font package's file"
# The manual pages render as man shows them, with every groff warning on and none given.
for page in tundrelix-sdl1 tundrelix-sdl2 tundrelix-verify tundrelix-board; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 -Z \
    "/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $page warns: $warnings"
done

# A private X server on a free display; Xvfb writes the number it chose to standard output.
# -noreset: the server stays as it is when its last client leaves, so that a program starting
# just then is not refused.
Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp -noreset >"$work/xvfb.number" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/xvfb.number" ] && break
  sleep 0.1
done
number=$(head -n 1 "$work/xvfb.number")
[ -n "$number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$number"

# The verifier, as a service runs it: no display, no audio device, no window library. It
# links none of OpenGL, SDL, X or the audio device's libraries, and refuses a file it cannot
# play in one line with status 2.
verifier=/usr/games/tundrelix-verify
linked=$(readelf -d "$(readlink -f "$verifier")" | grep NEEDED || true)
for library in libGL libSDL libX11 libportaudio libasound; do
  if printf '%s\n' "$linked" | grep -q "\[$library"; then fail "tundrelix-verify links $library"; fi
done
out=$(env -u DISPLAY HOME="$work" "$verifier" --version) || fail "tundrelix-verify --version failed"
printf '%s\n' "$out" | grep -qx 'Tundrelix [0-9.]* (replay verifier)' || fail "tundrelix-verify --version printed: $out"
printf 'not a replay\n' >"$work/stranger.replay"
status=0
out=$(env -u DISPLAY HOME="$work" "$verifier" "$work/stranger.replay") || status=$?
[ "$status" -eq 2 ] || fail "tundrelix-verify ended with status $status on a stranger's file"
[ "$out" = "$work/stranger.replay: refused: it is not a replay" ] || fail "tundrelix-verify printed: $out"
echo "tundrelix-verify: --version and a refused file without a display"

# The scoreboard as installed: it finds the verifier beside it through the link, takes
# requests on a free loopback port, and refuses a file that is no replay with status 422.
board=/usr/games/tundrelix-board
out=$(env -u DISPLAY HOME="$work" "$board" --version) || fail "tundrelix-board --version failed"
printf '%s\n' "$out" | grep -qx 'Tundrelix [0-9.]* (scoreboard)' || fail "tundrelix-board --version printed: $out"
mkdir -p "$work/board"
env -u DISPLAY HOME="$work" "$board" serve --port 0 --data "$work/board" >"$work/board.log" 2>&1 &
board_pid=$!
for _ in $(seq 1 100); do
  grep -q '^listening on' "$work/board.log" && break
  sleep 0.1
done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/board.log")
[ -n "$port" ] || fail "tundrelix-board did not start: $(cat "$work/board.log")"
status=0
out=$(env -u DISPLAY HOME="$work" "$board" submit "http://127.0.0.1:$port" "$work/stranger.replay" --name Tester 2>&1) \
  || status=$?
kill "$board_pid"
wait_pid=$board_pid
board_pid=""
wait "$wait_pid" || fail "tundrelix-board did not end cleanly on SIGTERM"
[ "$status" -eq 1 ] || fail "tundrelix-board submit ended with status $status: $out"
printf '%s\n' "$out" | grep -q '(422).*it is not a replay' || fail "tundrelix-board submit printed: $out"
grep -q ' POST /api/v1/scores 422 ' "$work/board.log" || fail "tundrelix-board did not log the request: $(cat "$work/board.log")"
echo "tundrelix-board: serves, verifies through the installed verifier, logs"

for program in tundrelix-sdl1 tundrelix-sdl2; do
  home="$work/home-$program"
  mkdir -p "$home"

  # The version line, without a display and without touching the save folder.
  out=$(env -u DISPLAY -u XDG_DATA_HOME HOME="$home" "/usr/games/$program" --version) ||
    fail "$program --version failed"
  printf '%s\n' "$out" | grep -qx 'Tundrelix [0-9.]* (SDL [0-9.]*)' || fail "$program --version printed: $out"
  [ ! -e "$home/.local/share/Tundrelix" ] || fail "$program --version made the save folder"

  # The usage text, without a display; it starts with the title and names the program.
  out=$(env -u DISPLAY -u XDG_DATA_HOME HOME="$home" "/usr/games/$program" --help) || fail "$program --help failed"
  printf '%s\n' "$out" | grep -qx "Tundrelix" || fail "$program --help printed no title"
  printf '%s\n' "$out" | grep -q "^$program -help" || fail "$program --help does not name the program"

  # A short windowed run: the window appears, SIGTERM ends the program with status 0.
  # Started directly (not through a shell function), so that the signal reaches the program.
  env -u XDG_DATA_HOME HOME="$home" DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    "/usr/games/$program" -win -w 640 -h 360 >"$work/$program.out" 2>"$work/$program.err" &
  program_pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(DISPLAY="$display" xdotool search --onlyvisible --name '^Tundrelix$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$window" ] || fail "$program opened no window: $(cat "$work/$program.err")"
  sleep 1
  kill -TERM "$program_pid"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "$program ended with status $status: $(cat "$work/$program.err")"
  for file in config.txt keyconfig.txt highScores.txt; do
    [ -s "$home/.local/share/Tundrelix/$file" ] || fail "$program left no $file"
  done
  echo "$program: --version, --help and a windowed run ended with status 0"
done

echo "package test passed"
