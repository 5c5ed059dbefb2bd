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
logs="$BUILD_DIR/findings/logs"
mkdir -p "$logs"
running=0
for target in "${!CORPUS[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  ( rc=0; fuzz_one "$target" >"$logs/$target.txt" || rc=1; cat "$logs/$target.txt"; exit $rc ) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
