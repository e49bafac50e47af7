# Shared build settings for the scripts: ccache keys on paths relative to the checkout, so a
# fresh clone in another folder still hits the cache.
MORVALA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$MORVALA_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

# A compile of the framework's largest files takes up to 2 GB (in the sanitizer builds), and a
# compiler that runs out of memory is killed. By default one job runs for each core, but no more
# than one for each 2 GB of memory free as the run starts.
default_jobs() {
  local cores available_kb by_memory
  cores=$(nproc)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
  by_memory=$(( ${available_kb:-0} / (2 * 1024 * 1024) ))
  if [ "$by_memory" -lt 1 ]; then by_memory=1; fi
  if [ "$by_memory" -lt "$cores" ]; then echo "$by_memory"; else echo "$cores"; fi
}
MORVALA_JOBS="${MORVALA_JOBS:-$(default_jobs)}"

# configure_build DIR [cmake options...]
configure_build() {
  local dir="$1"; shift
  cmake -S "$MORVALA_ROOT" -B "$MORVALA_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
