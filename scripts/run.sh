#!/usr/bin/env bash
# Installs what is missing, builds the VST3 plug-in and the standalone application, and starts
# the standalone application.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$MORVALA_ROOT/scripts/setup.sh"

configure_build build
cmake --build "$MORVALA_ROOT/build" --target Morvala_VST3 Morvala_Standalone -j "$MORVALA_JOBS"

artefacts="$MORVALA_ROOT/build/Morvala_artefacts/Release"
echo "VST3 bundle: $artefacts/VST3/Morvala.vst3"
exec "$artefacts/Standalone/Morvala" "$@"
