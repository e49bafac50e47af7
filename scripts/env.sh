# Shared build settings for the scripts: ccache keys on paths relative to the checkout, so a
# fresh clone in another folder still hits the cache.
MORVALA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$MORVALA_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
MORVALA_JOBS="${MORVALA_JOBS:-$(nproc)}"

# configure_build DIR [cmake options...]
configure_build() {
  local dir="$1"; shift
  cmake -S "$MORVALA_ROOT" -B "$MORVALA_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
