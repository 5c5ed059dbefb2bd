#!/usr/bin/env bash
# The whole batch run (load, render, save) of scripts/paint.sh on a 12 MP and a
# 24 MP photo: wall time and peak memory, beside the painterly filters a user
# would reach for instead, run on the same photo in the same run:
#   ImageMagick  convert photo -paint 4 out.jpg
#   G'MIC        gmic photo fx_painting 5,2,1.5 -o out.jpg
# Targets: 12 MP in at most half the ImageMagick time (aim 0.4x), peak memory
# under 1.5 GB, 24 MP no more than 2.1x the 12 MP time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"

# The comparison programs are for this benchmark only.
# Debian's own programs, by package, whatever else is on the path.
need=()
for p in imagemagick gmic time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

cmake --build "$build" -j "${JOBS:-4}" --target velmoria_paint_check VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoria-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_photo=/usr/share/backgrounds/mate/nature/Aqua.jpg

# Prints "seconds peak-MB" of a command (peak resident memory of its largest process).
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; return 1; }
  awk '{ printf "%.2f %.0f\n", $1, $2 / 1024 }' "$work/time.txt"
}

declare -A paint_seconds
printf "%-10s %-12s %10s %10s %10s\n" size program seconds "peak MB" "ratio"
for size in "4000 3000" "6000 4000"; do
  set -- $size
  photo="$work/photo_${1}x${2}.jpg"
  "$build/velmoria_paint_check" resize "$source_photo" "$1" "$2" "$photo"
  read -r ps pm < <(measure "$root/scripts/paint.sh" "$photo" "$work/painting_${1}.jpg")
  read -r ms mm < <(measure /usr/bin/convert "$photo" -paint 4 "$work/magick_${1}.jpg")
  read -r gs gm < <(measure /usr/bin/gmic "$photo" fx_painting 5,2,1.5 -o "$work/gmic_${1}.jpg")
  paint_seconds[$1]=$ps
  label="$(( $1 * $2 / 1000000 )) MP"
  printf "%-10s %-12s %10s %10s %10s\n" "$label" paint.sh "$ps" "$pm" "1.00"
  printf "%-10s %-12s %10s %10s %10s\n" "$label" "convert" "$ms" "$mm" "$(awk -v a="$ps" -v b="$ms" 'BEGIN { printf "%.2f", a / b }')"
  printf "%-10s %-12s %10s %10s %10s\n" "$label" "gmic" "$gs" "$gm" "$(awk -v a="$ps" -v b="$gs" 'BEGIN { printf "%.2f", a / b }')"
done
echo "paint.sh 24 MP / 12 MP time: $(awk -v a="${paint_seconds[6000]}" -v b="${paint_seconds[4000]}" 'BEGIN { printf "%.2f", a / b }')"
echo "(ratio: paint.sh time / the other program's time)"
