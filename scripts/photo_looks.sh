#!/usr/bin/env bash
# Measures the paintings of the photos a person paints, in every shipped style and
# as the automatic painting: a cat (Debian's python3-skimage chelsea.png), a
# portrait (astronaut.png), the portrait stretched to 4000 x 3000 (12 MP) and the cat
# fading from opaque at its left edge to transparent at its right.
#   - specks: pixels more than 64 levels brighter than their 5 x 5 median, at most
#     150 ppm more than the photo has (the 12 MP portrait has none of its own);
#   - the mean colour: its Lab difference from the photo's at most 10;
#   - the face: the program's own face detector still finds the portrait's face;
#   - colour under partial alpha (the fading cat): where alpha is about 0.1 the
#     painting keeps at least 0.8 as much of the photo's saturation as where it is
#     opaque.
# A look not mended yet is listed in scripts/photo_looks_open.txt ("<style> <photo>
# <measure>"): its measure prints as OPEN, with its figure, and fails nothing; remove
# the line once the style meets the limit.
# A 12 MP painting takes about 15 s: scripts/paint_check.sh (CI) paints the 12 MP
# portrait in the styles TWELVE_MP_STYLES names (by default five whose specks came
# from different causes: the brushes' slivers, a lit relief, wet paint pulled
# across the strokes, ink beside broad strokes; about a minute and a half);
# "all" paints it in every style and as the automatic painting (about six minutes
# on eight cores), the measure to take before and after a change of look; "none"
# leaves it out.
#   scripts/photo_looks.sh
#   TWELVE_MP_STYLES=all scripts/photo_looks.sh
# JOBS paintings run side by side (the cores + 1 by default; 12 MP ones, heavier,
# at most TWELVE_MP_JOBS at a time); KEEP=folder keeps the photos and paintings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi
build="${BUILD_DIR:-$root/build}"
check=${PAINT_CHECK_TOOL:-$build/velmoria_paint_check}
data=${SKIMAGE_DATA:-/usr/lib/python3/dist-packages/skimage/data}
twelve=${TWELVE_MP_STYLES:-"alla-prima tache stylized macchia-fusion pen-contours"}
if [ -z "${PAINT_BUILT:-}" ]; then
  cmake --build "$build" -j "${JOBS:-4}" --target velmoria_paint_check VelmoriaStudio velmoria_content_bundle \
    velmoria_shipped_stack_file velmoria_auto_stack >/dev/null
  touch "$build/.paint-sources-built"
  export PAINT_BUILT=1
fi
for f in chelsea.png astronaut.png; do
  [ -r "$data/$f" ] || { echo "FAIL no $data/$f (is python3-skimage installed?)"; exit 1; }
done

work=${KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/velmoria-photo-looks.XXXXXX")}
mkdir -p "$work/reports"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
cp "$data/chelsea.png" "$work/cat.png"
cp "$data/astronaut.png" "$work/portrait.png"
"$check" alpha "$work/cat.png" "$work/fading.png"
"$check" resize "$work/portrait.png" 4000 3000 "$work/portrait12.jpg"

status=0
jobs_max=${JOBS:-$(( $(nproc) + 1 ))}
twelve_jobs=${TWELVE_MP_JOBS:-3}
reports=()
# measure <style or auto> <photo> [photo-look options]: paints and measures; the
# painting (TIFF: no compression time) is removed unless kept.
measure() {
  local style=$1 photo=$2 how=(--style "$1") painting status=0
  shift 2
  [ "$style" != auto ] || how=(--auto)
  echo "== $style on $photo"
  painting=$("$root/scripts/paint.sh" "${how[@]}" "$work/$photo" "$work/${photo%.*}-$style.tif" 2>"$work/reports/${photo%.*}-$style.err") \
    || { cat "$work/reports/${photo%.*}-$style.err"; echo "FAIL paint.sh ${how[*]} $photo"; return 1; }
  local look="$work/reports/${photo%.*}-$style.look" line measure opened=0 unlisted=0
  "$check" photo-look "$work/$photo" "$painting" "$@" >"$look" 2>/dev/null || status=1
  # A fault listed in photo_looks_open.txt ("<style> <photo> <measure>": a look not
  # mended yet) shows as OPEN and fails nothing; any other failed measure fails.
  while IFS= read -r line; do
    if [[ "$line" == "FAIL "* ]]; then
      measure=${line#FAIL }
      measure=${measure%% [0-9]*}
      if grep -qxF "$style ${photo%.*} $measure" "$root/scripts/photo_looks_open.txt" 2>/dev/null; then
        line="OPEN ${line#FAIL }"
        opened=1
      else
        unlisted=1
      fi
    fi
    printf '%s\n' "$line"
  done <"$look"
  [ $status -eq 0 ] || [ $opened -eq 0 ] || [ $unlisted -eq 1 ] || status=0
  [ -n "${KEEP:-}" ] || rm -f "$painting"
  return $status
}
# run <report> <args of measure>: at most jobs_max at a time.
running=0
run() {
  local report="$work/reports/$1.txt"; shift
  if [ $running -ge "$1" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  shift
  reports+=("$report")
  measure "$@" >"$report" 2>&1 &
  running=$((running + 1))
}
drain() {
  while [ $running -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
}

styles=()
while IFS=$'\t' read -r style description; do styles+=("$style"); done <"$build/shipped/styles.txt"
styles+=(auto)
# The 12 MP paintings first, a few at a time (each holds several of its images in
# memory), then the small ones side by side.
for style in "${styles[@]}"; do
  if [ "$twelve" = all ] || [[ " $twelve " == *" $style "* ]]; then
    run "$style-portrait12" "$twelve_jobs" "$style" portrait12.jpg --face
  fi
done
drain
for style in "${styles[@]}"; do
  run "$style-cat" "$jobs_max" "$style" cat.png
  run "$style-portrait" "$jobs_max" "$style" portrait.png --face
  run "$style-fading" "$jobs_max" "$style" fading.png --alpha
done
drain
cat "${reports[@]}"
exit $status
