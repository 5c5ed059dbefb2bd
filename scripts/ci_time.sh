#!/usr/bin/env bash
# Times CI as it runs: a fresh clone of this checkout's HEAD in another folder,
# its .ci/run on two cores (taskset -c 0,1), and prints wall time and CPU seconds.
#
#   scripts/ci_time.sh warm   # after a build of this checkout: the compiler cache
#                             # is filled first by building what CI builds here
#   scripts/ci_time.sh cold   # an empty compiler cache and generated-output cache
#                             # of its own (in the work folder): every source
#                             # compiles, every generator runs, and the cache's
#                             # hits show what a run compiled twice
#   scripts/ci_time.sh        # both, warm first
#
# CORES overrides the cores (default 0,1); KEEP=1 keeps the clones. BUSY=1 keeps
# the machine's other cores busy meanwhile with an unrelated build (a Release
# build of the framework and the lower libraries of another clone, over and over,
# without the compiler cache), as when CI shares the machine with other work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores="${CORES:-0,1}"
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(warm cold)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmoria-ci-time.XXXXXX")
trap 'stop_busy; [ "${KEEP:-0}" = "1" ] || rm -rf "$work"' EXIT

# The other cores' load for BUSY=1: started before a timed run, stopped after it.
busy_pid=
other_cores() {
  local n all=() c
  n=$(nproc --all)
  for ((c = 0; c < n; c++)); do
    [[ ",$cores," == *",$c,"* ]] || all+=("$c")
  done
  (IFS=,; echo "${all[*]}")
}
start_busy() {
  [ "${BUSY:-0}" = "1" ] || return 0
  local others
  others=$(other_cores)
  [ -n "$others" ] || return 0
  [ -d "$work/busy" ] || git clone -q "$root" "$work/busy"
  local jobs
  jobs=$(echo "$others" | tr ',' '\n' | wc -l)
  echo "ci_time: an unrelated build keeps cores $others busy" >&2
  setsid -f bash -c '
    echo $$ >"$1/busy.pid"
    cd "$1/busy"
    while :; do
      rm -rf b
      CCACHE_DISABLE=1 taskset -c "$2" cmake -S . -B b -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIA_BUILD_TESTS=OFF -DVELMORIA_BUILD_BENCH=OFF >/dev/null 2>&1
      CCACHE_DISABLE=1 taskset -c "$2" cmake --build b -j "$3" --target velmoria_juce core imaging shading gpu >/dev/null 2>&1
    done' busy "$work" "$others" "$jobs" </dev/null
  sleep 1
  busy_pid=$(cat "$work/busy.pid")
}
stop_busy() {
  [ -n "$busy_pid" ] || return 0
  kill -- "-$busy_pid" 2>/dev/null || true
  busy_pid=
}

# Runs .ci/run in a fresh clone; prints "<mode>: <wall> s wall, <cpu> CPU-seconds".
timed_run() {
  local mode=$1; shift
  local clone="$work/$mode"
  git clone -q "$root" "$clone"
  echo "ci_time: $mode run in $clone on cores $cores" >&2
  local t0 c0 c1 status=0
  start_busy
  t0=$(date +%s.%N)
  # The children's CPU time, from bash's own accounting of waited-for processes.
  c0=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  ( cd "$clone" && env "$@" taskset -c "$cores" bash .ci/run ) >"$work/$mode.log" 2>&1 || status=$?
  c1=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  stop_busy
  local wall cpu hz
  hz=$(getconf CLK_TCK)
  wall=$(echo "$(date +%s.%N) - $t0" | bc)
  cpu=$(echo "($c1 - $c0) / $hz" | bc)
  # A phase that runs beside the others in a session of its own is not a child
  # this shell waits for: its processor time comes from the run's own table.
  local beside
  beside=$(awk '/\(beside/ { for (i = 1; i < NF; i++) if ($(i + 1) == "CPU-s") s += $i } END { print s + 0 }' "$work/$mode.log")
  cpu=$((cpu + beside))
  local label=$mode
  [ "${BUSY:-0}" = "1" ] && label="$mode (other cores busy)"
  printf '%s: %.0f s wall (%.1f min), %s CPU-seconds, exit %d (log %s)\n' \
    "$label" "$wall" "$(echo "$wall / 60" | bc -l)" "$cpu" "$status" "$work/$mode.log"
  sed -n -e '/^ccache:/p' -e '/^Phase times/,$p' "$work/$mode.log" | sed 's/^/    /'
}

for mode in "${modes[@]}"; do
  case "$mode" in
    warm)
      # A build of the checkout, as a session leaves it: what CI compiles, with
      # the cache on (tests are not run here).
      echo "ci_time: building the checkout to fill the compiler cache" >&2
      ( cd "$root" && BUILD_ONLY=1 bash scripts/test.sh >/dev/null 2>&1 ) || true
      timed_run warm
      ;;
    cold)
      # Both caches empty, as on a fresh machine: the compiler's and the one
      # of the build's generated outputs.
      mkdir -p "$work/ccache-cold" "$work/outputs-cold"
      timed_run cold CCACHE_DIR="$work/ccache-cold" VELMORIA_OUTPUT_CACHE_DIR="$work/outputs-cold"
      ;;
    *) echo "usage: $0 [warm|cold]..." >&2; exit 2 ;;
  esac
done
