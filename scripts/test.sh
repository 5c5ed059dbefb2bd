#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Tests labelled "gui" run under xvfb-run; the others need no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$JOBS"

# A short run of every parser fuzzer (clang, its own build folder).
fuzz_status=0
if [ "${SKIP_FUZZ:-0}" != "1" ]; then
  if command -v clang++ >/dev/null; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}" || fuzz_status=1
  fi
fi

cd "$BUILD_DIR"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=$fuzz_status
# Plain and GL tests first, then the ones that need a display.
ctest --output-on-failure -j "$JOBS" --timeout 300 -LE gui 2>&1 | tee -a "$log" || status=1
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
if ctest -N -L gui | grep -q "Total Tests: [1-9]"; then
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure -j "$JOBS" --timeout 300 -L gui 2>&1 | tee -a "$log" || status=1
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fi

# One summary line over both runs, in CTest's own words.
total=0; failed=0
while read -r f t; do failed=$((failed + f)); total=$((total + t)); done < <(
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
pct=$(( total > 0 ? (total - failed) * 100 / total : 0 ))
echo
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
exit $status
