#!/usr/bin/env bash
# Sanitizer runs of the test suites, each in a build folder of its own:
#  1. AddressSanitizer with UndefinedBehaviorSanitizer (float-to-int overflow included): the
#     unit suites (frame, host, text, audio, game, both backends) and the robustness suite (the
#     long soak, hostile files against both programs, failing devices, scores under
#     SIGKILL), the programs it starts built with the sanitizers too.
#  2. ThreadSanitizer: the audio hand-off, sounder and audio device tests, where the game
#     thread and the audio thread meet.
# Only the test targets (and the programs the robustness suite starts) are compiled. Any
# report fails the run. Suppressions (scripts/sanitizer-suppressions.txt for leaks,
# scripts/tsan-suppressions.txt for threads) name system libraries only.
#
#   scripts/sanitize.sh [address|thread]   (both when no argument is given)
# The address build is made with clang and also holds the fuzz targets.
# Environment: TUNDRELIX_ASAN_BUILD, TUNDRELIX_TSAN_BUILD (build folders, default build-asan
# and build-tsan), TUNDRELIX_SANITIZE_JOBS (parallel builds and tests, default nproc),
# TUNDRELIX_SANITIZE_PROGRAMS=0 (leave out the programs' own runs under AddressSanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TUNDRELIX_SANITIZE_JOBS:-$(nproc)}
which=${1:-all}
suppressions=$root/scripts/sanitizer-suppressions.txt

configure() {  # folder, sanitizers, further cmake arguments
  # Line tables are all a report needs, and they build far faster than full debug information.
  local folder=$1 sanitizers=$2
  shift 2
  cmake -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNDRELIX_BUILD_TESTS=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DTUNDRELIX_BUILD_BENCH=OFF -DTUNDRELIX_WERROR=ON "-DTUNDRELIX_SANITIZE=$sanitizers" "$@" >/dev/null
}

status=0
start=$(date +%s)

if [ "$which" = all ] || [ "$which" = address ]; then
  build=${TUNDRELIX_ASAN_BUILD:-$root/build-asan}
  # Built with clang and coverage instrumentation, so that the same folder also gives the
  # fuzz targets (scripts/fuzz.sh uses it when it is pointed at it): one sanitizer build of
  # the engine instead of two.
  CC=clang CXX=clang++ configure "$build" address,undefined,float-cast-overflow,fuzzer-no-link -DTUNDRELIX_FUZZ=ON
  fuzz_targets=()
  for source in "$root"/fuzz/*Fuzzer.cpp; do fuzz_targets+=("$(basename "$source" .cpp)"); done
  cmake --build "$build" --parallel "$jobs" --target frame_tests host_tests text_tests audio_tests game_tests \
    backend_sdl1_tests backend_sdl2_tests robustness_tests tundrelix-sdl1 tundrelix-sdl2 "${fuzz_targets[@]}"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
  common=abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
  # Tests that draw through OpenGL on llvmpipe do not finish under AddressSanitizer (its code
  # generator's threads stall), so the drawer suite, the text drawing tests, the game's
  # drawer choice and the game screens drawn on both paths of both drawers are left out.
  gl_tests='^(BothDrawers/DrawerText|DrawerChoice|BatchedGameScreensTest)\.'
  # Unit suites and the soak: leaks checked, with full stacks for every allocation so that
  # the suppressions can name the system library a leak happens in.
  export ASAN_OPTIONS=$common:detect_leaks=1:fast_unwind_on_malloc=0
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -L unit -E "$gl_tests") || status=1
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -L robustness -R Soak) || status=1
  # The programs started by the robustness tests (they inherit these settings): memory errors
  # and undefined behaviour are checked, leaks are not. Full stacks make llvmpipe's code
  # generator far too slow to reach the title, and without them Mesa's lifetime allocations
  # cannot be told from ours.
  # CI runs these programs' hostile-file tests in the plain build only, to keep within its time.
  if [ "${TUNDRELIX_SANITIZE_PROGRAMS:-1}" = 1 ]; then
    export ASAN_OPTIONS=$common:detect_leaks=0
    (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -L robustness -E Soak) || status=1
  fi
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi

if [ "$which" = all ] || [ "$which" = thread ]; then
  build=${TUNDRELIX_TSAN_BUILD:-$root/build-tsan}
  configure "$build" thread
  cmake --build "$build" --parallel "$jobs" --target audio_tests backend_sdl1_tests backend_sdl2_tests
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 \
    -R 'Sounder|AudioDevice|SynthBatch|Thread') || status=1
  unset TSAN_OPTIONS
fi

echo "sanitize: $(( $(date +%s) - start ))s, $([ $status -eq 0 ] && echo 'no reports' || echo 'FAILED')"
exit $status
