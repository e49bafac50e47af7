#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build
# (unit tests and the VST3 loaded through a host), then the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then the threaded tests under ThreadSanitizer.
#
#   scripts/test.sh           everything (what CI runs)
#   scripts/test.sh --quick   the normal build and its tests only
set -euo pipefail
source "$(dirname "$0")/env.sh"

quick=0
[ "${1:-}" = "--quick" ] && quick=1

run_start=$SECONDS
stage_name=""
stage_start=$SECONDS

end_stage() {
  [ -n "$stage_name" ] && echo "== $stage_name took $((SECONDS - stage_start)) s"
  stage_name=""
}

stage() {
  end_stage
  echo
  echo "== $1"
  stage_name="$1"
  stage_start=$SECONDS
}

# The closing line comes also when a stage fails (set -e ends the script there), so the total
# and the stage that failed are always shown.
finish() {
  local status=$?
  local failed_stage="$stage_name"
  end_stage
  local total=$((SECONDS - run_start))
  local took="$total s ($((total / 60)) min $((total % 60)) s)"
  echo
  if [ "$status" -eq 0 ]; then
    echo "== all stages passed in $took"
  else
    echo "== FAILED in stage \"$failed_stage\" (exit code $status) after $took"
    case "$failed_stage" in
      *build*)
        echo "== A compiler \"Killed\" or \"terminated\" by a signal ran out of memory: each of the"
        echo "== $MORVALA_JOBS jobs may take up to 2 GB. Run again with fewer, e.g. MORVALA_JOBS=2; what"
        echo "== was built is kept." ;;
    esac
  fi
}
trap finish EXIT

run_ctest() {
  ctest --test-dir "$MORVALA_ROOT/$1" --output-on-failure -j "$MORVALA_JOBS"
}

echo "== $MORVALA_JOBS jobs at once (MORVALA_JOBS)"
stage "set-up"
bash "$MORVALA_ROOT/scripts/setup.sh"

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
