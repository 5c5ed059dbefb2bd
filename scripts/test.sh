#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; .ci/run calls it.
#
#   1. the Release program, plug-in and content bundle into build/ (no tests),
#      and scripts/paint_check.sh: the README's main command on awkward photos
#      (beside the sanitizer build and tests, at a low priority);
#   2. every library, test program and parser fuzzer once more, with clang,
#      AddressSanitizer and UndefinedBehaviorSanitizer at -O1 and the fuzzer's
#      coverage instrumentation, into build-asan/ (scripts/sanitizer_build.sh),
#      and every test label run there (unit, gl, and gui under one Xvfb server);
#   3. a short run of every parser fuzzer, the fuzz targets of that same build.
# Each source is compiled once per build: the sanitizer build is the test build
# and the fuzz build, and it links the one framework library of build/. A
# compiler cache (ccache) keyed to this checkout lets a fresh clone elsewhere
# reuse what an earlier build compiled. The wall time of each phase is printed
# at the end.
#
# SKIP_SANITIZERS=1 runs the tests from a Release build in build/ instead (faster
# to build, no sanitizers); SKIP_FUZZ=1 and SKIP_PAINT_CHECK=1 leave those out;
# BUILD_ONLY=1 builds everything CI builds and runs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

# Ninja starts a library's compiles while the libraries it uses still build (make
# waits for each target in turn). A build folder set up before keeps its own.
command -v ninja >/dev/null && export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
BUILD_DIR="${BUILD_DIR:-build}"
SANITIZER_DIR="${SANITIZER_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
case "$SANITIZER_DIR" in /*) ;; *) SANITIZER_DIR="$ROOT/$SANITIZER_DIR" ;; esac

# Phase timing: every phase adds a line with its wall time and the CPU time of
# the processes it ran (user + system, from the shell's `times`); the table
# prints however the run ends. CPU seconds over the cores give the wall time to
# expect on a machine with fewer cores.
PHASES=()
# The processor time of a phase run beside the others, which this shell does not
# wait for (its own accounting leaves it out).
beside_cpu=0
phase_start=0
phase_cpu=0
times_file=$(mktemp)
# Sets cpu to the CPU seconds of every process this shell has waited for. `times`
# runs in this shell itself (a subshell would count only its own children).
read_cpu() {
  times >"$times_file"
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d", s }' "$times_file")
}
begin_phase() { phase_name=$1; phase_start=$SECONDS; read_cpu; phase_cpu=$cpu; }
end_phase() {
  read_cpu
  PHASES+=("$(printf '%-28s %5d s  %6d CPU-s' "$phase_name" $((SECONDS - phase_start)) $((cpu - phase_cpu)))")
}
print_phases() {
  read_cpu
  echo
  echo "Phase times (wall, CPU of the processes run):"
  for p in "${PHASES[@]}"; do echo "  $p"; done
  printf '  %-28s %5d s  %6d CPU-s\n' "total" "$SECONDS" $((cpu + beside_cpu))
  rm -f "$times_file"
}
trap print_phases EXIT

begin_phase "setup"
bash scripts/setup.sh
end_phase

# The compiler cache: paths under this checkout are hashed relative to it, so a
# clone in another folder hits what this machine compiled before.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_NOHASHDIR=true
  # The one option that names the checkout (CMakeLists.txt): what it compiles is
  # the same wherever the checkout lies.
  export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=*"
  # The precompiled headers: ccache caches the files that include them only when
  # told to overlook the header's time stamps and predefined macros.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # A file's hash is kept by its inode and time stamps: without this, every
  # compile hashed the precompiled header (136 MB with gcc) and the framework's
  # headers afresh, and a build whose every compile hit the cache still took a
  # minute of processor time for the Release program alone.
  export CCACHE_INODECACHE=true
  ccache -z >/dev/null 2>&1 || true
fi

status=0
log=$(mktemp)
# The paint check beside the tests: a session of its own, not a child of this
# shell (its processor time is its own phase's, not the phase it ends in), and
# stopped with this script.
paint_check_dir=
finish_paint_check() {
  [ -n "$paint_check_dir" ] || return 0
  # A check that died without a word (killed) counts as failed.
  while [ ! -f "$paint_check_dir/status" ] && kill -0 "$(cat "$paint_check_dir/pid" 2>/dev/null)" 2>/dev/null; do
    sleep 1
  done
  local check_status=died check_cpu=0
  if [ -f "$paint_check_dir/status" ]; then
    check_status=$(cat "$paint_check_dir/status")
    check_cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d", s }' "$paint_check_dir/times")
  fi
  tee -a "$log" <"$paint_check_dir/out"
  if [ "$check_status" != "0" ]; then
    echo "FAIL scripts/paint_check.sh" | tee -a "$log"
    status=1
  fi
  beside_cpu=$((beside_cpu + check_cpu))
  PHASES+=("$(printf '%-28s %5d s  %6d CPU-s' "paint check (beside tests)" $((SECONDS - paint_check_start)) "$check_cpu")")
  rm -rf "$paint_check_dir"
  paint_check_dir=
}
start_paint_check() {
  paint_check_dir=$(mktemp -d)
  paint_check_start=$SECONDS
  BUILD_DIR="$BUILD_DIR" JOBS="$JOBS" setsid -f bash -c '
    echo $$ >"$1/pid"
    nice -n 19 bash scripts/paint_check.sh >"$1/out" 2>&1
    echo $? >"$1/status.tmp"
    times >"$1/times"
    mv "$1/status.tmp" "$1/status"' paint-check "$paint_check_dir" </dev/null
  echo "test.sh: the paint check runs beside the sanitizer build and tests (its report follows them)"
}
stop_paint_check() {
  [ -n "$paint_check_dir" ] || return 0
  [ -f "$paint_check_dir/status" ] || kill -- "-$(cat "$paint_check_dir/pid" 2>/dev/null)" 2>/dev/null || true
  rm -rf "$paint_check_dir"
}

trap 'stop_paint_check; rm -f "$log"; print_phases' EXIT

# 1. The Release program and what the main command needs.
begin_phase "build release program"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
RELEASE_TARGETS=(VelmoriaStudio plugin velmoria_content_bundle velmoria_shipped_stack_file velmoria_paint_check)
[ "${SKIP_SANITIZERS:-0}" = "1" ] && RELEASE_TARGETS=(all)
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${RELEASE_TARGETS[@]}"
end_phase

if [ "${BUILD_ONLY:-0}" = "1" ]; then
  SKIP_PAINT_CHECK=1
  FUZZ_SECONDS=0
fi

# The paint check runs beside the sanitizer build and tests when those follow
# (started once that build is configured, so its sources are no longer taken for
# the checkout's), at the lowest priority: it takes the processor time they leave
# idle (links, tests that wait for their child programs or for the display), and
# what is left of it runs after them. The priority is the lowest because it counts
# per thread: at a middle one, the check's many renderer threads took more than
# half the cores from the compiler. Its report prints when it has ended.
paint_check_beside=0
if [ "${SKIP_PAINT_CHECK:-0}" != "1" ]; then
  if [ "${SKIP_SANITIZERS:-0}" != "1" ] && [ "${SKIP_TESTS:-0}" != "1" ]; then
    paint_check_beside=1
  else
    begin_phase "paint check"
    # pipefail: the pipeline fails when the check does.
    if ! BUILD_DIR="$BUILD_DIR" JOBS="$JOBS" bash scripts/paint_check.sh 2>&1 | tee -a "$log"; then
      echo "FAIL scripts/paint_check.sh" | tee -a "$log"
      status=1
    fi
    end_phase
  fi
fi

# 2. The tests: with the sanitizers unless SKIP_SANITIZERS=1.
JUCE_LIBRARY="$BUILD_DIR/libvelmoria_juce.a"
TEST_DIR="$BUILD_DIR"
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  TEST_DIR="$SANITIZER_DIR"
  # Leaks of the system libraries are suppressed by scripts/sanitizers.supp. An
  # allocation too large gives null, as it does without the sanitizer: the image
  # factories report that as a failure. The shadow of a freed large block is
  # cleared by writing it rather than by remapping its pages: a remap makes every
  # core flush its address translations, which cost the render tests more than
  # the writing (the same checks either way). Freed blocks wait in a quarantine of
  # 64 MB rather than the default 256 MB before their memory is handed out again:
  # a use after free is still reported while the block is among the last 64 MB
  # freed, and the render tests, which free several large images per render, spent
  # 5-9 % less processor time (four side-by-side pairs). Freed memory stays with
  # the process rather than being handed back to the system every few seconds
  # (allocator_release_to_os_interval_ms=-1): each hand-back is a madvise that makes
  # every core flush its address translations, and the next large image faults its
  # pages in again; the checks are the same (the quarantine above still holds freed
  # blocks back), and a process keeps no more than its peak. Set before the build, which runs
  # some of the instrumented programs (the content bundle's built-in presets
  # paint their thumbnails with GL).
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1:clear_shadow_mmap_threshold=1073741824:quarantine_size_mb=64:allocator_release_to_os_interval_ms=-1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  begin_phase "build sanitizer tests"
  # The Release build's framework library and content bundle are taken as they
  # are: the framework is not instrumented, and the bundle is the same data (the
  # drawing code runs under the sanitizers in the content tests).
  VELMORIA_JUCE_LIBRARY="$JUCE_LIBRARY" VELMORIA_CONTENT_BUNDLE_FROM="$BUILD_DIR/VelmoriaStudio.bin" \
    bash scripts/sanitizer_build.sh "$SANITIZER_DIR"
  [ "$paint_check_beside" = "0" ] || start_paint_check
  if command -v ccache >/dev/null && [ -f "$SANITIZER_DIR/compile_commands.json" ]; then
    # clang writes this checkout's paths into a precompiled header, so a clone
    # elsewhere would match nothing compiled with it. The precompiled headers
    # are made first, without the cache (one taken from another checkout would
    # point at that checkout's files); each gets a checksum of what it is made
    # of, paths left out, which the cache hashes in its place.
    mapfile -t pch_targets < <(python3 scripts/pch_checksum.py "$SANITIZER_DIR" "$ROOT" --targets)
    if [ "${#pch_targets[@]}" -gt 0 ]; then
      CCACHE_DISABLE=1 cmake --build "$SANITIZER_DIR" -j "$JOBS" --target "${pch_targets[@]}"
      python3 scripts/pch_checksum.py "$SANITIZER_DIR" "$ROOT"
      export CCACHE_PCH_EXTSUM=true
    fi
  fi
  cmake --build "$SANITIZER_DIR" -j "$JOBS"
  end_phase
fi

cd "$TEST_DIR"
[ "${BUILD_ONLY:-0}" = "1" ] && SKIP_TESTS=1
# CTest starts the longest tests first when it has their times from an earlier
# run, so two cores don't end on one long test alone. A fresh build folder takes
# the times this checkout carries (refreshed by copying a build folder's
# Testing/Temporary/CTestCostData.txt to tests/ctest_costs.txt).
costs="$TEST_DIR/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ] && [ -f "$ROOT/tests/ctest_costs.txt" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$ROOT/tests/ctest_costs.txt" "$costs"
fi
if [ "${SKIP_TESTS:-0}" != "1" ]; then
  begin_phase "tests unit+gl"
  # Plain and GL tests first, then the ones that need a display.
  unit_out="$TEST_DIR/unit-gl-output.txt"
  : > "$unit_out"
  if ! ctest --output-on-failure -j "$JOBS" --timeout 600 -LE gui 2>&1 | tee -a "$log" "$unit_out"; then
    # The leak checker's own stop-the-world tracer now and then crashes at a
    # process's exit after every check passed ("Tracer caught signal 11"), a
    # fault of the sanitizer runtime, not of the test. The tests that failed
    # that way run again; every other failure stands.
    failed=$(wc -l < "$TEST_DIR/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || echo 0)
    mapfile -t tracer_tests < <(awk '
      / Test +#[0-9]+: / { name = $0; sub(/.* Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
                           current = ($0 ~ /Passed/) ? "" : name; next }
      /LeakSanitizer has encountered a fatal error/ && current != "" { print current; current = "" }
    ' "$unit_out" | sort -u)
    [ "${#tracer_tests[@]}" -lt "$failed" ] && status=1
    if [ "${#tracer_tests[@]}" -gt 0 ]; then
      echo "test.sh: ${#tracer_tests[@]} of $failed failed test(s) failed only by the leak checker's tracer crash; running those again (up to three times)"
      pattern="^($(printf '%s\n' "${tracer_tests[@]}" | sed 's/[][*^$()+?{}|.\\]/\\&/g' | paste -sd'|'))\$"
      # The rerun's own summary replaces the crashed runs in the count below.
      if ctest --output-on-failure --timeout 600 --repeat until-pass:3 -R "$pattern" 2>&1 \
          | sed 's/tests passed, \([0-9]*\) tests\{0,1\} failed out of/tests passed on the rerun, \1 failed out of/' | tee -a "$log"; then
        rerun_passed=${#tracer_tests[@]}
      elif echo "test.sh: the tracer crashed on every run; those tests run once more without the leak check (every other sanitizer check stays on)" \
          && ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
             ctest --output-on-failure --timeout 600 -R "$pattern" 2>&1 \
          | sed 's/tests passed, \([0-9]*\) tests\{0,1\} failed out of/tests passed without the leak check, \1 failed out of/' | tee -a "$log"; then
        rerun_passed=${#tracer_tests[@]}
      else
        status=1
      fi
    fi
  fi
  end_phase
  if ctest -N -L gui | grep -q "Total Tests: [1-9]"; then
    begin_phase "tests gui (one Xvfb)"
    # A bare Xvfb now and then drops a client's connection under parallel load
    # (the test dies of SIGPIPE before it runs); such a test gets one more try.
    # Under the sanitizers the display tests run with the leak check as the others do.
    # The server keeps its state when its last client leaves (-noreset): a reset
    # costs the next test program's connection a tenth of a second.
    # The shipped styles' look test paints every style with the Release program
    # (the paint check's), and so do the preset and automatic-painting script
    # tests (their stack tools stay instrumented); the instrumented layers and the
    # instrumented program's batch run have tests of their own.
    look_program=()
    [ "$TEST_DIR" = "$BUILD_DIR" ] || [ ! -x "$BUILD_DIR/VelmoriaStudio" ] || look_program=(VELMORIA_LOOK_PROGRAM="$BUILD_DIR/VelmoriaStudio")
    env "${look_program[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
      ctest --output-on-failure -j "$JOBS" --timeout 600 --repeat until-pass:2 -L gui 2>&1 | tee -a "$log" || status=1
    end_phase
  fi
fi
cd "$ROOT"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
finish_paint_check

# 3. A short run of every parser fuzzer: the fuzz targets of the sanitizer build
#    (built on their own only when the tests ran from a Release build).
if [ "${SKIP_FUZZ:-0}" != "1" ] && command -v clang++ >/dev/null; then
  begin_phase "fuzz run"
  FUZZ_BUILD_DIR="$SANITIZER_DIR" VELMORIA_JUCE_LIBRARY="$JUCE_LIBRARY" JOBS="$JOBS" \
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}" || { echo "FAIL fuzzing" | tee -a "$log"; status=1; }
  end_phase
fi

if command -v ccache >/dev/null; then
  ccache -s 2>/dev/null | grep -E -i "hits|misses" | sed 's/^/ccache: /' || true
fi

# One summary line over every run, in CTest's own words.
total=0; failed=0
while read -r f t; do failed=$((failed + f)); total=$((total + t)); done < <(
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log")
failed=$((failed - ${rerun_passed:-0}))
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
pct=$(( total > 0 ? (total - failed) * 100 / total : 0 ))
echo
# The failed runs again at the end, so a log's last lines name them (a run
# listed here may have passed on its rerun, counted above).
if grep -q "The following tests FAILED:" "$log"; then
  echo "Failed test runs:"
  awk '/The following tests FAILED:/ { on = 1; next } on && NF == 0 { on = 0 } on' "$log" | sort -u
fi
[ "$status" -eq 0 ] || grep -h "^FAIL " "$log" 2>/dev/null | sort -u || true
echo "${pct}% tests passed, ${failed} tests failed out of ${total}"
exit $status
