#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one for SECONDS seconds (first
# argument, else FUZZ_SECONDS, default 30) from its seed corpus,
# fuzz/corpus/<target name without "_fuzzer">.
# Usage: scripts/fuzz.sh [SECONDS]
# The targets belong to the clang sanitizer build of scripts/test.sh (build-asan/,
# or FUZZ_BUILD_DIR): its libraries carry AddressSanitizer and UBSan, the readers'
# files the fuzzer's coverage too, so the fuzz targets link them as they are. A folder not yet set up
# that way is configured here (scripts/sanitizer_build.sh; it needs clang).
# Inputs up to MAX_LEN bytes (default 65536) are tried, so structures of a
# realistic size (nested sets, photos) are reachable.
# Findings (crash-*, leak-*, timeout-*) are written to <build>/findings/. JOBS
# targets run side by side.
# A fuzzer whose readers lost the coverage instrumentation still runs, but blind:
# each target's coverage at the end of its run ("cov:") must reach the floor that
# fuzz/coverage_floors.txt records for it, else the target fails.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${1:-${FUZZ_SECONDS:-30}}"
BUILD_DIR="${FUZZ_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
MAX_LEN="${MAX_LEN:-65536}"

if ! grep -qx 'VELMORIA_BUILD_FUZZ:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  bash scripts/sanitizer_build.sh "$BUILD_DIR"
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzz_targets
# 0 seconds: build only.
[ "$FUZZ_SECONDS" != "0" ] || exit 0

# Every target the build made has its seed corpus folder named after it.
declare -A CORPUS=()
for exe in "$BUILD_DIR"/fuzz/*_fuzzer; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  CORPUS[$name]=${name%_fuzzer}
  mkdir -p "fuzz/corpus/${CORPUS[$name]}"
done

FLOORS=fuzz/coverage_floors.txt
status=0
mkdir -p "$BUILD_DIR/findings"
# JOBS targets run at a time; each one's report prints when it ends.
fuzz_one() {
  local target=$1
  local exe="$BUILD_DIR/fuzz/$target"
  local seeds="fuzz/corpus/${CORPUS[$target]}"
  # The fuzzer adds what it finds to a working copy, never to the stored seeds.
  local work="$BUILD_DIR/corpus/${CORPUS[$target]}"
  mkdir -p "$work"
  echo "fuzz: $target for ${FUZZ_SECONDS}s"
  if ! "$exe" -max_total_time="$FUZZ_SECONDS" -max_len="$MAX_LEN" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$BUILD_DIR/findings/${target}-" "$work" "$seeds" 2>&1; then
    echo "fuzz: $target FAILED (see $BUILD_DIR/findings)"
    return 1
  fi
}
# The target's coverage at the end of its run (its log, the second argument)
# against its floor.
check_coverage() {
  local target=$1 log=$2 name=${CORPUS[$1]} floor cov
  floor=$(awk -v name="$name" '$1 == name { print $2 }' "$FLOORS")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  if [ -z "$floor" ]; then
    echo "fuzz: $target FAILED: $FLOORS records no coverage floor for \"$name\""
    return 1
  fi
  if [ -z "$cov" ]; then
    echo "fuzz: $target FAILED: its run reported no coverage"
    return 1
  fi
  if [ "$cov" -lt "$floor" ]; then
    echo "fuzz: $target FAILED: coverage $cov is below its floor of $floor ($FLOORS):" \
         "the sources it reads through lack the fuzzer's coverage instrumentation" \
         "(READERS in fuzz/CMakeLists.txt), or its seeds in fuzz/corpus/$name are gone"
    return 1
  fi
  echo "fuzz: $target coverage $cov (floor $floor)"
}
logs="$BUILD_DIR/findings/logs"
mkdir -p "$logs"
rm -f "$logs"/*.failed
running=0
for target in "${!CORPUS[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  ( rc=0
    fuzz_one "$target" >"$logs/$target.txt" && check_coverage "$target" "$logs/$target.txt" >>"$logs/$target.txt" || rc=1
    cat "$logs/$target.txt"
    [ "$rc" = 0 ] || touch "$logs/$target.failed"
    exit $rc ) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
# Every target's verdict once more, after all the logs.
for target in $(printf '%s\n' "${!CORPUS[@]}" | sort); do
  if [ -e "$logs/$target.failed" ]; then
    grep '^fuzz: .*FAILED' "$logs/$target.txt" || echo "fuzz: $target FAILED"
  else
    grep "^fuzz: $target coverage" "$logs/$target.txt" || true
  fi
done
exit $status
