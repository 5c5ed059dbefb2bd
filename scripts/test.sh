#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Tests labelled "gui" run under xvfb-run; the others need no display.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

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
  # A bare Xvfb now and then drops a client's connection under parallel load
  # (the test dies of SIGPIPE before it runs); such a test gets one more try.
  xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --output-on-failure -j "$JOBS" --timeout 300 --repeat until-pass:2 -L gui 2>&1 | tee -a "$log" || status=1
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fi

# The unit and GL tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own: only those test programs
# are built (no benchmarks, no programs, the framework library as usual).
# SKIP_SANITIZERS=1 leaves this out. Leaks of the system libraries are
# suppressed by scripts/sanitizers.supp. An allocation too large gives null, as
# it does without the sanitizer: the image factories report that as a failure.
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  cd "$ROOT"
  SANITIZER_DIR="${SANITIZER_BUILD_DIR:-build-asan}"
  # The framework library of the main build serves this build too.
  JUCE_LIBRARY="$BUILD_DIR/libvelmoria_juce.a"
  case "$BUILD_DIR" in /*) ;; *) JUCE_LIBRARY="$ROOT/$JUCE_LIBRARY" ;; esac
  cmake -S . -B "$SANITIZER_DIR" -DCMAKE_BUILD_TYPE=Release -DVELMORIA_SANITIZE=address,undefined \
    -DVELMORIA_BUILD_BENCH=OFF -DVELMORIA_JUCE_LIBRARY="$JUCE_LIBRARY" >/dev/null
  cmake --build "$SANITIZER_DIR" -j "$JOBS" --target tests_unit tests_gl
  cd "$SANITIZER_DIR"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1" \
  LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --output-on-failure -j "$JOBS" --timeout 600 -L "unit|gl" 2>&1 | tee -a "$log" || status=1
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fi

# One summary line over every run, in CTest's own words.
total=0; failed=0
while read -r f t; do failed=$((failed + f)); total=$((total + t)); done < <(
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
pct=$(( total > 0 ? (total - failed) * 100 / total : 0 ))
echo
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
exit $status
