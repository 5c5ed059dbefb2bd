#!/usr/bin/env bash
# Paints a photo with the program's shipped painting stack:
#   scripts/paint.sh photo.jpg painting.jpg
# The photo may be JPEG, PNG or TIFF; the painting's name ends in jpg, jpeg, png,
# tif or tiff (any case), or has no ending and then takes the photo's. An existing
# painting is never replaced: the program writes "name (1).ext" and so on, and this
# script prints the path actually written. The exit code is the program's.
set -euo pipefail

usage() { echo "usage: $0 photo painting" >&2; exit 2; }
[ $# -eq 2 ] || usage
photo=$1
painting=$2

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

root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
stack="$build/shipped/Quor Velmoria Studio_DefaultLayerSettings.plist"
program="$build/VelmoriaStudio"

# Only what the run needs: the program, its content bundle and the stack file;
# built on first use and again when a source file is newer than the program.
needs_build=0
if [ ! -x "$program" ] || [ ! -f "$build/VelmoriaStudio.bin" ] || [ ! -f "$stack" ]; then
  needs_build=1
  echo "paint: building the program first (the first build takes several minutes)" >&2
  bash "$root/scripts/setup.sh" >&2
elif [ -n "$(find "$root" -path "$build" -prune -o \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -newer "$program" -print -quit)" ]; then
  needs_build=1
fi
if [ $needs_build -eq 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file >&2
fi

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
