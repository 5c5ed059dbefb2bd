#!/usr/bin/env bash
# Checks scripts/paint.sh end to end on awkward photos made from mate-backgrounds:
# a JPEG with EXIF orientation 6, a PNG with alpha and a 16-bit TIFF, painted to
# JPEG, PNG and TIFF, with the default style and with --auto. Each painting must be
# upright at full size with the photo's resolution (and alpha in PNG), differ clearly
# from the photo yet keep its layout at a coarse scale (a change of tone allowed;
# the rule itself is checked against made-up layout faults); two runs give identical
# bytes; a run without the painting
# stack must fail and write nothing; paintings started together while the build
# lacks a tool they need all paint. No stack paint.sh paints with signs the
# painting: only --signature does, at the lower right. Eight paintings started together
# to one name each keep their own file. Then four measured looks of
# every style and of the automatic painting on a dark scene and a colourful photo (about a megapixel each): the
# share of bright specks over the photo's flat dark regions, the mean Lab colour
# difference at 1/32 of the size (the photo's colours kept), the share of dark
# holes (ground between strokes) over the photo's bright parts, and the mean
# difference from the photo at full scale (a painting, not the photo passed through).
# Then scripts/photo_looks.sh: every style and the automatic painting of a cat, a
# portrait (its face still found), a fading cat (colour under partial alpha) and,
# for a few styles, the portrait at 12 MP (specks over the 5 x 5 median, the mean colour).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# One X server for every run below (the program needs a display even in batch
# mode): without it each painting would start and stop a server of its own. It
# keeps its state when its last client leaves (-noreset): a reset costs the next
# painting's connection a tenth of a second.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" -j "${JOBS:-4}" --target velmoria_paint_check VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file \
  velmoria_auto_stack >/dev/null
# The sources are built as paint.sh would build them (its own build stamp).
touch "$build/.paint-sources-built"
# Built: the paintings below run paint.sh side by side without building again.
export PAINT_BUILT=1

work=$(mktemp -d "${TMPDIR:-/tmp}/velmoria-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/velmoria_paint_check" samples "$work/photos"

status=0
# The paintings below run side by side, a few more than the cores (a run waits
# now and then: for its display, its files, its GL driver), each reporting into
# a file of its own; the reports print in order once all have ended.
jobs_max=${CHECK_JOBS:-$(( $(nproc) + 1 ))}
running=0
reports=()
# run_job <report name> <function> <args>: the function's output goes to the report.
run_job() {
  local report="$work/reports/$1.txt"; shift
  if [ $running -ge $jobs_max ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  reports+=("$report")
  "$@" >"$report" 2>&1 &
  running=$((running + 1))
}
# Waits for every job and prints the reports in the order the jobs started.
finish_jobs() {
  while [ $running -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
  cat "${reports[@]}"
  reports=()
}
mkdir -p "$work/reports"
# painting_failed <what> <status> <error file>: prints the run's error output and a
# FAIL line naming the run, its exit status and its last error line (the end of a
# CI log repeats the FAIL lines, not the reports).
painting_failed() {
  local last=
  cat "$3"
  [ ! -s "$3" ] || last=$(tail -n 1 "$3")
  echo "FAIL $1 exit $2${last:+: $last}"
}

# The second run of the PNG is the first of the build checks at the end (the same
# photo, style and display), which compares its painting with this one.
awkward_photo() {
  local twice=$3 first second
  echo "== $1 -> $2"
  # The first run as a person's terminal would start it, without a display
  # (paint.sh starts a virtual one of its own); the second on this check's.
  first=$(env -u DISPLAY -u XAUTHORITY "$root/scripts/paint.sh" "$work/photos/$1" "$work/$2") || { echo "FAIL paint.sh $1 exit $?"; return 1; }
  "$build/velmoria_paint_check" compare "$work/photos/$1" "$first" || return 1
  [ "$twice" = twice ] || return 0
  second=$("$root/scripts/paint.sh" "$work/photos/$1" "$work/$2") || { echo "FAIL paint.sh $1 (second run) exit $?"; return 1; }
  if cmp -s "$first" "$second"; then echo "ok   two runs give identical bytes ($(basename "$second"))"; else echo "FAIL two runs differ"; return 1; fi
}
run_job sideways awkward_photo sideways.jpg painting.JPG twice
run_job vignette awkward_photo vignette.png painting.png once
run_job sixteen awkward_photo sixteen.tif painting.tiff twice

# The automatic painting (what Randomize Painting builds for a new photo) of each
# photo: a painting by the same checks; the same photo twice gives the same bytes.
auto_photo() {
  local twice=$3 first second
  echo "== --auto $1 -> $2"
  # The photo analysis reports its missing models on every run: shown only on a failure.
  first=$("$root/scripts/paint.sh" --auto "$work/photos/$1" "$work/$2" 2>"$work/$2.err") \
    || { painting_failed "paint.sh --auto $1" $? "$work/$2.err"; return 1; }
  "$build/velmoria_paint_check" compare "$work/photos/$1" "$first" || return 1
  [ "$twice" = twice ] || return 0
  second=$("$root/scripts/paint.sh" --auto "$work/photos/$1" "$work/again-$2" 2>"$work/$2.err") \
    || { painting_failed "paint.sh --auto $1 (second run)" $? "$work/$2.err"; return 1; }
  if cmp -s "$first" "$second"; then echo "ok   two runs give identical bytes ($(basename "$second"))"; else echo "FAIL two runs differ"; return 1; fi
}
run_job auto-sideways auto_photo sideways.jpg auto.JPG once
run_job auto-vignette auto_photo vignette.png auto.png twice
run_job auto-sixteen auto_photo sixteen.tif auto.tiff once

# A signature only when asked: no shipped stack (the default style's, which the window
# paints with too, and each style's) holds one; --signature signs the painting at its
# lower right and changes nothing else (a small upright copy of the sideways photo).
signature_check() {
  echo "== a signature only when asked"
  "$build/velmoria_paint_check" unsigned "$build/shipped/Quor Velmoria Studio_DefaultLayerSettings.plist" \
    "$build"/shipped/*/"Quor Velmoria Studio_DefaultLayerSettings.plist" || return 1
  "$build/velmoria_paint_check" resize "$work/photos/sideways.jpg" 400 640 "$work/upright.jpg" || { echo "FAIL no small photo"; return 1; }
  local plain signed
  plain=$("$root/scripts/paint.sh" "$work/upright.jpg" "$work/unsigned.png") || { echo "FAIL paint.sh exit $?"; return 1; }
  signed=$("$root/scripts/paint.sh" --signature "Velmoria Check" "$work/upright.jpg" "$work/signed.png") \
    || { echo "FAIL paint.sh --signature exit $?"; return 1; }
  "$build/velmoria_paint_check" signed "$plain" "$signed"
}
run_job signature signature_check

# Limits chosen from measurements of the shipped stacks and of stacks with the
# faults put back (see the figures in the closing notes of the changes).
max_specks=${MAX_SPECKS:-0.2}      # % of the flat dark pixels
max_colour=${MAX_COLOUR:-7}        # mean Lab difference at 1/32 size: every style keeps the photo's colours
max_holes=${MAX_HOLES:-0.1}        # % of the bright pixels at 1/4 size
# The least mean difference from the photo at full scale (0..255 a channel): a style
# that leaves the photo nearly as it was is no painting. The dark photo is a fifth
# of its brightness, and so is every difference on it.
min_change_colourful=${MIN_CHANGE:-5}
min_change_dark=${MIN_CHANGE_DARK:-1}
"$build/velmoria_paint_check" looks "$work/looks"
# look <style, or auto for the automatic painting> <photo> <least change>
# The looks are measured on the pixels alone: the paintings are written as TIFF,
# which keeps them as exactly as PNG does but without compressing them (PNG's
# compression took a tenth of each run; the PNG writer has its checks above), and
# removed once measured.
look() {
  local style=$1 photo=$2 min_change=$3 painting how=(--style "$1") status=0
  [ "$style" != auto ] || how=(--auto)
  echo "== looks: $style on the $photo photo"
  painting=$("$root/scripts/paint.sh" "${how[@]}" "$work/looks/$photo.jpg" "$work/looks/$photo-$style.tif" 2>"$work/looks/$photo-$style.err") \
    || { painting_failed "paint.sh ${how[*]} on the $photo photo" $? "$work/looks/$photo-$style.err"; return 1; }
  "$build/velmoria_paint_check" measure "$work/looks/$photo.jpg" "$painting" "$max_specks" "$max_colour" "$max_holes" "$min_change" || status=1
  rm -f "$painting"
  return $status
}
while IFS=$'\t' read -r style description; do
  run_job "look-$style-dark" look "$style" dark "$min_change_dark"
  run_job "look-$style-colourful" look "$style" colourful "$min_change_colourful"
done <"$build/shipped/styles.txt"
run_job look-auto-dark look auto dark "$min_change_dark"
run_job look-auto-colourful look auto colourful "$min_change_colourful"
finish_jobs

echo "== the photos a person paints (scripts/photo_looks.sh)"
BUILD_DIR="$build" "$root/scripts/photo_looks.sh" || status=1

echo "== the layout rule of compare against the faults it must catch"
# A real painting (the default style's of the 16-bit TIFF) passes; turned, mirrored,
# upside down, another photo's painting, a flat colour and the photo itself fail.
if [ -f "$work/painting.tiff" ] && [ -f "$work/painting.png" ]; then
  "$build/velmoria_paint_check" faults "$work/photos/sixteen.tif" "$work/painting.tiff" "$work/painting.png" || status=1
else
  echo "FAIL no painting to make the faults from"; status=1
fi

echo "== without the painting stack (the contrast case: it must not pass for a painting)"
empty="$work/empty-appdata"
mkdir -p "$empty"
# A program folder like the build's but without the shipped stacks, which a new
# photo would otherwise be painted with.
bare="$work/bare-program"
mkdir -p "$bare"
for f in "$build"/*; do [ "$(basename "$f")" = shipped ] || ln -s "$f" "$bare/"; done
run=("$build/VelmoriaStudio" -r "$work/photos/sixteen.tif,$work/nostack.tif")
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
if ! VELMORIA_APPDATA_DIR="$empty" VELMORIA_PROGRAM_DIR="$bare" "${run[@]}" >/dev/null 2>&1 || [ ! -e "$work/nostack.tif" ]; then
  echo "ok   the run without a stack wrote no painting"
elif "$build/velmoria_paint_check" compare "$work/photos/sixteen.tif" "$work/nostack.tif" >"$work/nostack.txt"; then
  cat "$work/nostack.txt"; echo "FAIL the run without a stack passes for a painting"; status=1
else
  sed 's/^/     /' "$work/nostack.txt"; echo "ok   the run without a stack fails the checks"
fi

echo "== a build folder's generated sources do not make paint.sh build again"
# A folder with a CMake cache and a source newer than the program, as the
# sanitizer build leaves in the checkout: paint.sh must paint without building.
# Its painting is the PNG photo's second (see awkward_photo): the same bytes.
probe=$(mktemp -d "$root/generated-probe.XXXXXX")
trap 'rm -rf "$work" "$probe"' EXIT
touch "$probe/CMakeCache.txt"
echo "int generatedProbe = 1;" >"$probe/Generated.cpp"
painted="$work/build-probe-out"
built=$(env -u PAINT_BUILT "$root/scripts/paint.sh" "$work/photos/vignette.png" "$work/again-painting.png" 2>&1 >"$painted") || { echo "FAIL paint.sh exit $?"; status=1; }
rm -rf "$probe"
if grep -q -E "Building|Linking|Built target|ninja|Re-checking" <<<"$built"; then
  printf '%s\n' "$built" | head -5; echo "FAIL paint.sh built again"; status=1
else
  echo "ok   painted without building"
fi
second=$(cat "$painted")
if [ -f "$work/painting.png" ] && [ -n "$second" ] && cmp -s "$work/painting.png" "$second"; then
  echo "ok   two runs give identical bytes (vignette.png -> painting.png)"
else
  echo "FAIL two runs differ (vignette.png -> painting.png)"; status=1
fi

echo "== a source that changes nothing the program is made of makes paint.sh build once, not every time"
# A new source file outside every target: paint.sh can't tell it apart from one
# the program uses, so it builds (nothing to do), and then paints without building.
# What is asked is whether it builds, not of the painting: the small upright photo.
probe=$(mktemp -d "$root/source-probe.XXXXXX")
trap 'rm -rf "$work" "$probe"' EXIT
echo "int sourceProbe = 1;" >"$probe/Probe.cpp"
first_build=$(env -u PAINT_BUILT "$root/scripts/paint.sh" "$work/upright.jpg" "$work/probe.png" 2>&1 >/dev/null) || { echo "FAIL paint.sh exit $?"; status=1; }
second_build=$(env -u PAINT_BUILT "$root/scripts/paint.sh" "$work/upright.jpg" "$work/probe.png" 2>&1 >/dev/null) || { echo "FAIL paint.sh exit $?"; status=1; }
rm -rf "$probe"
if ! grep -q -E "Re-checking|ninja|Built target|Building|Linking" <<<"$first_build"; then
  echo "FAIL paint.sh did not build for a newer source"; status=1
elif grep -q -E "Re-checking|ninja|Built target|Building|Linking" <<<"$second_build"; then
  printf '%s\n' "$second_build" | head -5; echo "FAIL paint.sh built again on the next run"; status=1
else
  echo "ok   built once, then painted without building"
fi

echo "== paintings started together, each finding the tool it needs missing, all paint"
# Each builds the automatic painting's tool first; side by side in one build
# folder one would link it again while another starts it, unless they take turns.
mv "$build/velmoria_auto_stack" "$work/auto-stack-kept"
together=()
for i in 1 2 3; do
  "$root/scripts/paint.sh" --auto "$work/upright.jpg" "$work/together-$i.png" >/dev/null 2>"$work/together-$i.err" &
  together+=($!)
done
together_status=0
for i in 1 2 3; do
  code=0
  wait "${together[$((i - 1))]}" || code=$?
  [ $code -eq 0 ] || { painting_failed "paint.sh --auto (run $i of three started together)" $code "$work/together-$i.err"; together_status=1; }
done
[ -x "$build/velmoria_auto_stack" ] || mv "$work/auto-stack-kept" "$build/velmoria_auto_stack"
if [ $together_status -ne 0 ]; then
  status=1
elif cmp -s "$work/together-1.png" "$work/together-2.png" && cmp -s "$work/together-1.png" "$work/together-3.png"; then
  echo "ok   three paintings, identical bytes"
else
  echo "FAIL the three paintings differ"; status=1
fi

echo "== eight paintings of eight photos started together to one name, none lost"
# Each run must print a path of its own, and each painting must be found there,
# the one of its own photo (its size and layout): the name a run takes is taken
# as the painting is written, never checked first and replaced later.
mkdir -p "$work/same"
same_status=0
same_runs=()
for i in 1 2 3 4 5 6 7 8; do
  "$build/velmoria_paint_check" resize "$work/photos/vignette.png" $((160 + 8 * i)) $((120 + 4 * i)) "$work/same-photo-$i.jpg" \
    || { echo "FAIL could not make photo $i"; same_status=1; }
done
for i in 1 2 3 4 5 6 7 8; do
  "$root/scripts/paint.sh" "$work/same-photo-$i.jpg" "$work/same/painting.png" >"$work/same-$i.out" 2>"$work/same-$i.err" &
  same_runs+=($!)
done
for i in 1 2 3 4 5 6 7 8; do
  code=0
  wait "${same_runs[$((i - 1))]}" || code=$?
  [ $code -eq 0 ] || { painting_failed "paint.sh (run $i of eight to one name)" $code "$work/same-$i.err"; same_status=1; }
done
if [ $same_status -eq 0 ]; then
  printed=$(cat "$work"/same-[1-8].out | sort -u | wc -l)
  written=$(find "$work/same" -type f | wc -l)
  [ "$printed" -eq 8 ] && [ "$written" -eq 8 ] || { echo "FAIL $printed paths printed and $written files written, not 8"; same_status=1; }
  for i in 1 2 3 4 5 6 7 8; do
    "$build/velmoria_paint_check" compare "$work/same-photo-$i.jpg" "$(cat "$work/same-$i.out")" >/dev/null \
      || { echo "FAIL run $i's painting is not under the path it printed ($(cat "$work/same-$i.out"))"; same_status=1; }
  done
fi
if [ $same_status -eq 0 ]; then echo "ok   eight paths, each painting its own photo's"; else status=1; fi

echo "== host mode without the exchange files"
mkdir -p "$work/profile"
run=("$build/VelmoriaStudio" "photoshop ")
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
code=0
VELMORIA_APPDATA_DIR="$empty" VELMORIA_PROFILE_DIR="$work/profile" VELMORIA_PROGRAM_DIR="$build" timeout 120 "${run[@]}" >/dev/null 2>&1 || code=$?
if [ $code -eq 174 ]; then echo "ok   exit code 174"; else echo "FAIL exit code $code, not 174"; status=1; fi
exit $status
