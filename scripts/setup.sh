#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Morvala needs.
# Does nothing when all of them are already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev
  libflac-dev libvorbis-dev libogg-dev libcurl4-gnutls-dev
  libgtest-dev googletest
  xvfb xauth x11-utils fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

# On a fresh machine the automatic updates often hold the package manager for minutes: wait
# for them rather than fail, but not for ever.
lock_wait_seconds=1200
deadline=$((SECONDS + lock_wait_seconds))
said_waiting=0

# apt_get ARGS...: apt-get as root, waiting while another program holds the package manager.
# The first try does not wait, so that a wait can be announced. After it, apt-get waits for
# dpkg's lock itself (DPkg::Lock::Timeout); the lock of the package lists it does not wait for,
# so a refused lock is asked for again every few seconds until the deadline.
apt_get() {
  local errors status holder lock_timeout=0
  errors="$(mktemp)"
  while true; do
    status=0
    $sudo_cmd apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock\|is another process using it" "$errors"; then
      break
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "setup.sh: another program has held the package manager for over $((lock_wait_seconds / 60)) min; run this again once it has finished" >&2
      return 1
    fi
    if [ "$said_waiting" -eq 0 ]; then
      holder="$(sed -n 's/.*held by process \([0-9]*\) (\(.*\)).*/\2, process \1/p' "$errors" | head -n 1)"
      echo "Another program${holder:+ ($holder)} is using the package manager; waiting up to $((lock_wait_seconds / 60)) min for it to finish"
      said_waiting=1
    fi
    sleep 5
    lock_timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
