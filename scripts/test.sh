#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$MORVALA_ROOT/scripts/setup.sh"

stage() { echo; echo "== $1 ($(date +%H:%M:%S))"; }

stage "build"
configure_build build
cmake --build "$MORVALA_ROOT/build" -j "$MORVALA_JOBS"

stage "tests"
ctest --test-dir "$MORVALA_ROOT/build" --output-on-failure -j "$MORVALA_JOBS"
stage "done"
