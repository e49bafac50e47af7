#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build
# (unit tests and the VST3 loaded through a host), then the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then the threaded tests under ThreadSanitizer.
#
#   scripts/test.sh           everything (what CI runs)
#   scripts/test.sh --quick   the normal build and its tests only
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$MORVALA_ROOT/scripts/setup.sh"

quick=0
[ "${1:-}" = "--quick" ] && quick=1

stage_start=$SECONDS
stage() {
  echo
  echo "== $1 (previous stage took $((SECONDS - stage_start)) s)"
  stage_start=$SECONDS
}

run_ctest() {
  ctest --test-dir "$MORVALA_ROOT/$1" --output-on-failure -j "$MORVALA_JOBS"
}

stage "normal build"
configure_build build
cmake --build "$MORVALA_ROOT/build" -j "$MORVALA_JOBS"

stage "tests"
run_ctest build

if [ "$quick" -eq 0 ]; then
  # The sanitizer builds need only the library and the unit tests, not the plug-in formats.
  sanitizer_options=(-DMORVALA_HOST_TESTS=OFF -DMORVALA_BENCH=OFF)

  stage "address and undefined-behaviour sanitizer build"
  configure_build build-asan "${sanitizer_options[@]}" -DMORVALA_SANITIZE=address,undefined
  cmake --build "$MORVALA_ROOT/build-asan" --target morvala_tests -j "$MORVALA_JOBS"

  stage "tests under address and undefined-behaviour sanitizers"
  run_ctest build-asan

  stage "thread sanitizer build"
  configure_build build-tsan "${sanitizer_options[@]}" -DMORVALA_SANITIZE=thread
  cmake --build "$MORVALA_ROOT/build-tsan" --target morvala_tests -j "$MORVALA_JOBS"

  stage "threaded tests under thread sanitizer"
  run_ctest build-tsan
fi
