#!/usr/bin/env bash
# Builds the benchmarks (Release, build/) and runs them; arguments go to Google
# Benchmark, e.g. scripts/bench.sh --benchmark_filter=Gaussian
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
command -v ninja >/dev/null && export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORIA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target velmoria_bench velmoria_content_bundle >&2
exec "$build/bench/velmoria_bench" "$@"
