#!/usr/bin/env bash
# The wait a person feels in the window, from the input event to the repainted
# canvas, for the actions of a painting session on a 12 MP photo (1500-px working
# image): a control's slider clicked, undo and redo, a preset chosen, a control on
# a small photo (451 x 300, an Impression preset), a photo opened, the render
# before the save chooser, Randomize Painting with its undo and redo, and the render
# before the save chooser after each of several Randomize clicks. The release
# program runs on an X server of its own (Xvfb, no window manager); see
# bench/window/WindowLatencyBench.cpp for the split of each wait by phase.
#   bench/window_bench.sh [REPEATS] [--marks] [--only slider,undo,preset,small,open,save,randomize,randomsave]
# Each figure is the median of REPEATS runs (default 5); the machine's load is
# printed beside them, as other work on it lengthens every figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" -j "${JOBS:-3}" --target VelmoriaStudio velmoria_content_bundle velmoria_window_bench >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoria-window.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Two 12 MP photos (4240 x 2832) and a small one made from Debian's nature backgrounds.
convert /usr/share/backgrounds/mate/nature/GreenMeadow.jpg -resize '4240x2832!' -quality 92 "$work/a.jpg"
convert /usr/share/backgrounds/mate/nature/Aqua.jpg -resize '4240x2832!' -quality 92 "$work/b.jpg"
convert /usr/share/backgrounds/mate/nature/GreenMeadow.jpg -resize '451x300!' -quality 92 "$work/small.jpg"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/velmoria_window_bench" "$build/VelmoriaStudio" "$work/a.jpg" "$work/b.jpg" "$work/small.jpg" "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
