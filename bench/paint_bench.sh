#!/usr/bin/env bash
# The whole batch run (load, render, save) of scripts/paint.sh on a 12 MP and a
# 24 MP photo: wall time and peak memory, beside the painterly filter a user
# would reach for instead, run on the same photo in the same run:
#   ImageMagick  convert photo -paint 4 out.jpg
#   G'MIC        gmic photo fx_painting 5,2,1.5 -o out.jpg   (when gmic is installed)
# Then every other painting style over the same canvas at 12 MP, and the split of
# one 12 MP run by phase (VELMORIA_PHASE_TIMES).
# Targets: 12 MP in at most half the ImageMagick time (aim 0.4x), peak memory
# under 1.5 GB, 24 MP no more than 2.1x the 12 MP time, no style above 1.5x.
# Each figure is the median of RUNS runs (default 3), the programs taking turns,
# so a change of machine load meets all of them alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"

# The comparison program is for this benchmark only: Debian's own, by package.
need=()
for p in imagemagick time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
have_gmic=0
dpkg-query -W -f='${Status}' gmic 2>/dev/null | grep -q "install ok installed" && have_gmic=1

cmake --build "$build" -j "${JOBS:-3}" --target velmoria_paint_check VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoria-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_photo=/usr/share/backgrounds/mate/nature/Aqua.jpg
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

# Appends "seconds peak-MB" of a command (peak resident memory of its largest process) to a file.
measure() {
  local into=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; return 1; }
  awk '{ printf "%.2f %.0f\n", $1, $2 / 1024 }' "$work/time.txt" >>"$into"
}
# Median seconds and the largest peak of a file of "seconds peak-MB" lines.
summary() {
  sort -n "$1" | awk '{ s[NR] = $1; if ($2 > m) m = $2 } END { printf "%.2f %.0f\n", (NR % 2) ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2, m }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }


declare -A paint_seconds
printf "%-10s %-22s %10s %10s %10s\n" size program seconds "peak MB" "ratio"
for size in "4000 3000" "6000 4000"; do
  set -- $size
  photo="$work/photo_${1}x${2}.jpg"
  "$build/velmoria_paint_check" resize "$source_photo" "$1" "$2" "$photo"
  : >"$work/paint.txt"; : >"$work/magick.txt"; : >"$work/gmic.txt"
  for ((r = 0; r < runs; r++)); do
    rm -f "$work"/painting_* "$work"/magick_* "$work"/gmic_*
    measure "$work/paint.txt" "$root/scripts/paint.sh" "$photo" "$work/painting_${1}.jpg"
    measure "$work/magick.txt" /usr/bin/convert "$photo" -paint 4 "$work/magick_${1}.jpg"
    [ $have_gmic -eq 0 ] || measure "$work/gmic.txt" /usr/bin/gmic "$photo" fx_painting 5,2,1.5 -o "$work/gmic_${1}.jpg"
  done
  read -r ps pm < <(summary "$work/paint.txt")
  read -r ms mm < <(summary "$work/magick.txt")
  paint_seconds[$1]=$ps
  label="$(( $1 * $2 / 1000000 )) MP"
  printf "%-10s %-22s %10s %10s %10s\n" "$label" "paint.sh (shipped)" "$ps" "$pm" "1.00"
  printf "%-10s %-22s %10s %10s %10s\n" "$label" "convert -paint 4" "$ms" "$mm" "$(ratio "$ps" "$ms")"
  if [ $have_gmic -eq 1 ]; then
    read -r gs gm < <(summary "$work/gmic.txt")
    printf "%-10s %-22s %10s %10s %10s\n" "$label" "gmic fx_painting" "$gs" "$gm" "$(ratio "$ps" "$gs")"
  fi
  [ "$1" = 4000 ] && { magick12=$ms; photo12=$photo; peak12=$pm; }
done
echo "paint.sh 24 MP / 12 MP time: $(ratio "${paint_seconds[6000]}" "${paint_seconds[4000]}")"
echo "(ratio: paint.sh time / the other program's time)"

echo
echo "Every shipped painting style, 12 MP (ratio: style time / convert -paint 4 time):"
printf "%-22s %10s %10s %10s\n" style seconds "peak MB" "ratio"
printf "%-22s %10s %10s %10s\n" "default (paint.sh)" "${paint_seconds[4000]}" "$peak12" "$(ratio "${paint_seconds[4000]}" "$magick12")"
while IFS=$'\t' read -r style _; do
  [ -f "$build/shipped/$style/Quor Velmoria Studio_DefaultLayerSettings.plist" ] || continue
  : >"$work/style.txt"
  for ((r = 0; r < runs; r++)); do
    rm -f "$work"/style_*
    measure "$work/style.txt" "$root/scripts/paint.sh" --style "$style" "$photo12" "$work/style_$style.jpg"
  done
  read -r ss sm < <(summary "$work/style.txt")
  printf "%-22s %10s %10s %10s\n" "$style" "$ss" "$sm" "$(ratio "$ss" "$magick12")"
done < "$build/shipped/styles.txt"

echo
echo "Split of one 12 MP run of the shipped stack by phase:"
rm -f "$work"/painting_*
VELMORIA_PHASE_TIMES=1 "$root/scripts/paint.sh" "$photo12" "$work/painting_split.jpg" 2>&1 >/dev/null | sed -n '/^phase /,/^total /p'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
