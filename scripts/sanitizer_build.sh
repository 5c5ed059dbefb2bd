#!/usr/bin/env bash
# Sets up the sanitizer build folder (first argument, default build-asan): every
# library, test program and fuzz target compiled once with clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer at -O1 and the fuzzer's coverage
# instrumentation. scripts/test.sh runs its tests there and scripts/fuzz.sh its
# fuzz targets. VELMORIA_JUCE_LIBRARY may name the framework library of a Release
# build (the framework is not instrumented), so it is not compiled again, and
# VELMORIA_CONTENT_BUNDLE_FROM that build's content bundle.
# Without clang it falls back to the default compiler and no fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
# Ninja starts a library's compiles while the libraries it uses still build (make
# waits for each target in turn). A build folder set up before keeps its own.
command -v ninja >/dev/null && export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

compiler=()
fuzz=OFF
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compiler=(CC=clang CXX=clang++)
  fuzz=ON
fi
# A folder set up earlier with another compiler starts over (CMake can't switch).
cache="$dir/CMakeCache.txt"
if [ -f "$cache" ] && [ "$fuzz" = ON ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$cache"; then
  rm -rf "$cache" "$dir/CMakeFiles"
fi
juce_args=()
if [ -n "${VELMORIA_JUCE_LIBRARY:-}" ] && [ -f "$VELMORIA_JUCE_LIBRARY" ]; then
  juce_args=(-DVELMORIA_JUCE_LIBRARY="$VELMORIA_JUCE_LIBRARY")
fi
# VELMORIA_CONTENT_BUNDLE_FROM may name the content bundle of a Release build of
# these sources: it is copied, not drawn again by the instrumented generators.
# Without it the bundle is drawn here, as before.
bundle_from=""
if [ -n "${VELMORIA_CONTENT_BUNDLE_FROM:-}" ] && [ -f "$VELMORIA_CONTENT_BUNDLE_FROM" ]; then
  bundle_from="$VELMORIA_CONTENT_BUNDLE_FROM"
fi
env "${compiler[@]}" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELMORIA_SANITIZE=address,undefined \
  -DVELMORIA_BUILD_FUZZ="$fuzz" -DVELMORIA_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${juce_args[@]}" \
  -DVELMORIA_CONTENT_BUNDLE_FROM="$bundle_from" >/dev/null
