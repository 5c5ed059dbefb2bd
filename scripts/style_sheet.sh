#!/usr/bin/env bash
# Paints a photo in every shipped style and lays the photo and the paintings out
# on one sheet: all fitted to a common size with their names, then the same crop
# of each at 100 %.
#   scripts/style_sheet.sh photo.jpg sheet.png
# KEEP=folder keeps the paintings there (PNG, full size).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 photo sheet.png" >&2; exit 2; }
photo=$1
sheet=$2
[ -f "$photo" ] && [ -r "$photo" ] || { echo "style_sheet: cannot read the photo '$photo'" >&2; exit 3; }
case "${sheet,,}" in *.png) ;; *) echo "style_sheet: the sheet's name must end in png" >&2; exit 4 ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
# paint.sh builds what a painting needs; the sheet's own tool is built here.
"$root/scripts/paint.sh" --list >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target velmoria_style_sheet >/dev/null
export PAINT_BUILT=1   # built just now: each painting below need not check again

work=${KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/velmoria-sheet.XXXXXX")}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

entries=()
while IFS=$'\t' read -r style description; do
  painting="$work/$style.png"
  rm -f "$painting"
  written=$("$root/scripts/paint.sh" --style "$style" "$photo" "$painting") || { echo "style_sheet: painting $style failed" >&2; exit 6; }
  entries+=("${description%%:*}=$written")
done <"$build/shipped/styles.txt"

"$build/velmoria_style_sheet" "$sheet" "$photo" "${entries[@]}"
