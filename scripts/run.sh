#!/usr/bin/env bash
# Installs what is missing, builds the VST3 plug-in and the standalone application, and starts
# the standalone application; arguments go to the application.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$MORVALA_ROOT/scripts/setup.sh"

configure_build build
cmake --build "$MORVALA_ROOT/build" --target Morvala_VST3 Morvala_Standalone -j "$MORVALA_JOBS"

artefacts="$MORVALA_ROOT/build/Morvala_artefacts/Release"
echo "VST3 bundle: $artefacts/VST3/Morvala.vst3"

# The framework's standalone window crashes without an X display, so look for one first. The
# time limit keeps a display on an unanswering network address from stalling the script.
if [ -z "${DISPLAY:-}" ]; then
  no_display="no display to show the application on (DISPLAY is not set)"
elif ! timeout 10 xdpyinfo >/dev/null 2>&1; then
  no_display="the display \"$DISPLAY\" cannot be reached"
fi
if [ -n "${no_display:-}" ]; then
  echo "run.sh: $no_display; run it where there is a screen, or on a virtual one: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

exec "$artefacts/Standalone/Morvala" "$@"
