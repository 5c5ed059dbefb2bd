#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each one for SECONDS seconds (first argument, else FUZZ_SECONDS, default 30)
# from its seed corpus, fuzz/corpus/<target name without "_fuzzer">.
# Usage: scripts/fuzz.sh [SECONDS]
# Inputs up to MAX_LEN bytes (default 65536) are tried, so structures of a
# realistic size (nested sets, photos) are reachable.
# Findings (crash-*, leak-*, timeout-*) are written to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${1:-${FUZZ_SECONDS:-30}}"
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-$(nproc)}"
MAX_LEN="${MAX_LEN:-65536}"

# VELMORIA_JUCE_LIBRARY may name a framework library another build made (the
# same settings), so the framework is not compiled a second time.
juce_args=()
if [ -n "${VELMORIA_JUCE_LIBRARY:-}" ] && [ -f "$VELMORIA_JUCE_LIBRARY" ]; then
  juce_args=(-DVELMORIA_JUCE_LIBRARY="$VELMORIA_JUCE_LIBRARY")
fi
# A fuzz target compiles a few readers with its own instrumentation and takes the
# rest from the libraries, so those are built file by file (a unity batch would
# bring a second copy of the same readers).
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORIA_BUILD_FUZZ=ON -DVELMORIA_BUILD_TESTS=OFF -DVELMORIA_BUILD_BENCH=OFF -DVELMORIA_UNITY_BUILD=OFF -DVELMORIA_PCH=OFF "${juce_args[@]}" >/dev/null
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
for target in "${!CORPUS[@]}"; do
  exe="$BUILD_DIR/fuzz/$target"
  seeds="fuzz/corpus/${CORPUS[$target]}"
  # The fuzzer adds what it finds to a working copy, never to the stored seeds.
  work="$BUILD_DIR/corpus/${CORPUS[$target]}"
  mkdir -p "$work"
  echo "fuzz: $target for ${FUZZ_SECONDS}s"
  if ! "$exe" -max_total_time="$FUZZ_SECONDS" -max_len="$MAX_LEN" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$BUILD_DIR/findings/${target}-" "$work" "$seeds"; then
    echo "fuzz: $target FAILED (see $BUILD_DIR/findings)"
    status=1
  fi
done
exit $status
