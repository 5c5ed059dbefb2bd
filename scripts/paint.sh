#!/usr/bin/env bash
# Paints a photo with one of the program's shipped painting stacks:
#   scripts/paint.sh [--style NAME] photo.jpg painting.jpg
#   scripts/paint.sh --list      (the styles: the name --style takes, then a description)
# Without --style the default style paints.
# The photo may be JPEG, PNG or TIFF; the painting's name ends in jpg, jpeg, png,
# tif or tiff (any case), or has no ending and then takes the photo's. An existing
# painting is never replaced: the program writes "name (1).ext" and so on, and this
# script prints the path actually written. The exit code is the program's.
set -euo pipefail

usage() { echo "usage: $0 [--style NAME] photo painting | $0 --list" >&2; exit 2; }
style=
list=0
while [ $# -gt 0 ]; do
  case "$1" in
    --list) list=1; shift ;;
    --style) [ $# -ge 2 ] || usage; style=$2; shift 2 ;;
    --style=*) style=${1#--style=}; shift ;;
    --) shift; break ;;
    -?*) echo "paint: unknown option '$1'" >&2; usage ;;
    *) break ;;
  esac
done
if [ $list -eq 1 ]; then
  [ $# -eq 0 ] && [ -z "$style" ] || usage
else
  [ $# -eq 2 ] || usage
  photo=$1
  painting=$2
fi
# A style name is a plain word: it names a folder of the build.
if [ -n "$style" ] && ! [[ "$style" =~ ^[a-z0-9][a-z0-9-]*$ ]]; then
  echo "paint: unknown style '$style' (scripts/paint.sh --list shows the styles)" >&2
  exit 2
fi

if [ $list -eq 0 ]; then

[ -f "$photo" ] && [ -r "$photo" ] || { echo "paint: cannot read the photo '$photo'" >&2; exit 3; }
out_dir=$(dirname -- "$painting")
[ -d "$out_dir" ] && [ -w "$out_dir" ] || { echo "paint: cannot write into the folder '$out_dir'" >&2; exit 3; }
name=$(basename -- "$painting")
if [[ "$name" == *.* ]]; then
  ending=${name##*.}
  case "${ending,,}" in
    jpg|jpeg|png|tif|tiff) ;;
    *) echo "paint: the painting's name must end in jpg, jpeg, png, tif or tiff (or have no ending)" >&2; exit 4 ;;
  esac
fi

photo=$(realpath -- "$photo")
painting="$(realpath -- "$out_dir")/$name"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
shipped="$build/shipped"
stack="$shipped/${style:+$style/}Quor Velmoria Studio_DefaultLayerSettings.plist"
program="$build/VelmoriaStudio"

# Only what the run needs: the program, its content bundle and the stack file;
# built on first use and again when a source file is newer than the program
# (PAINT_BUILT=1: the caller has just built them, as the checks that paint many
# photos at once do).
needs_build=0
if [ ! -x "$program" ] || [ ! -f "$build/VelmoriaStudio.bin" ] || [ ! -f "$shipped/styles.txt" ]; then
  needs_build=1
  echo "paint: building the program first (the first build takes several minutes)" >&2
  bash "$root/scripts/setup.sh" >&2
elif [ "${PAINT_BUILT:-0}" != "1" ] && [ -n "$(find "$root" -path "$build" -prune -o \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -newer "$program" -print -quit)" ]; then
  needs_build=1
fi
if [ $needs_build -eq 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file >&2
fi

if [ $list -eq 1 ]; then
  while IFS=$'\t' read -r id description; do
    printf '%-14s %s\n' "$id" "$description"
  done <"$shipped/styles.txt"
  exit 0
fi
if [ -n "$style" ] && ! cut -f1 "$shipped/styles.txt" | grep -qx -- "$style"; then
  echo "paint: unknown style '$style'; the styles are: $(cut -f1 "$shipped/styles.txt" | paste -sd ' ')" >&2
  exit 2
fi
[ -f "$stack" ] || { echo "paint: the painting stack is missing: $stack" >&2; exit 5; }

# A private application-data folder: the user's settings stay untouched and
# parallel runs don't meet.
tmp=${TMPDIR:-/tmp}
[[ "$tmp" != *,* ]] || tmp=/tmp
appdata=$(mktemp -d "$tmp/velmoria-paint.XXXXXX")
trap 'rm -rf "$appdata"' EXIT
mkdir -p "$appdata/Quor Velmoria Studio"
cp "$stack" "$appdata/Quor Velmoria Studio/"

# The program splits "photo,painting" at the first comma: the photo goes in
# through a private link whose name holds none (the painting's path may).
photo_name=$(basename -- "$photo")
photo_ending=""
[[ "$photo_name" != *.* ]] || photo_ending=".${photo_name##*.}"
photo_link="$appdata/photo${photo_ending//,/}"
ln -s -- "$photo" "$photo_link"

run=("$program" -r "$photo_link,$painting")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}")
fi

status=0
written=$(VELMORIA_APPDATA_DIR="$appdata" VELMORIA_PROGRAM_DIR="$build" "${run[@]}" 2>"$appdata/stderr") || status=$?
grep -v -e "^Render Complete" -e "^FinishedTotal" "$appdata/stderr" >&2 || true
if [ $status -eq 0 ]; then
  written=$(printf '%s\n' "$written" | tail -n 1)
  [ -f "$written" ] || { echo "paint: the program reported no file" >&2; exit 7; }
  echo "$written"
fi
exit $status
