#!/usr/bin/env bash
# Paints a photo with one of the program's shipped painting stacks:
#   scripts/paint.sh [--style NAME] [--signature TEXT] photo.jpg painting.jpg
#   scripts/paint.sh --preset NAME [--signature TEXT] photo.jpg painting.jpg
#   scripts/paint.sh --auto [--seed N] [--signature TEXT] photo.jpg painting.jpg
#   scripts/paint.sh --list      (the styles: the name --style takes, then a description)
#   scripts/paint.sh --list-presets   (the built-in presets, "Category/Name")
# Without --style, --preset or --auto the default style paints. --auto paints the
# photo's automatic painting (what Randomize Painting builds for it), drawn from a
# seed: the photo's own by default, so the same photo gives the same painting;
# --seed N (a whole number) draws another. A preset is a built-in one
# ("Name" or "Category/Name", any case), one saved in the user's preset folders,
# or the path of a ".pre" file. A painting is signed only when asked: --signature
# lays the text over it at the lower right (a preset that signs, signs with it).
# The photo may be JPEG, PNG or TIFF; the painting's name ends in jpg, jpeg, png,
# tif or tiff (any case), or has no ending and then takes the photo's. An existing
# painting is never replaced: the program writes "name (1).ext" and so on, and this
# script prints the path actually written. The exit code is the program's.
# Stopped by Ctrl-C, SIGTERM or SIGHUP (to this script or to its process group),
# it ends the program and exits with 128 + the signal's number, leaving no
# painting and nothing of its own behind.
set -euo pipefail

usage() { echo "usage: $0 [--style NAME | --preset NAME | --auto [--seed N]] [--signature TEXT] photo painting | $0 --list | $0 --list-presets" >&2; exit 2; }
style=
preset=
auto=0
seed=
seeded=0
signing=0
signature=
list=0
list_presets=0
while [ $# -gt 0 ]; do
  case "$1" in
    --list) list=1; shift ;;
    --style) [ $# -ge 2 ] || usage; style=$2; shift 2 ;;
    --style=*) style=${1#--style=}; shift ;;
    --preset) [ $# -ge 2 ] || usage; preset=$2; shift 2 ;;
    --preset=*) preset=${1#--preset=}; shift ;;
    --list-presets) list_presets=1; shift ;;
    --auto) auto=1; shift ;;
    --seed) [ $# -ge 2 ] || usage; seeded=1; seed=$2; shift 2 ;;
    --seed=*) seeded=1; seed=${1#--seed=}; shift ;;
    --signature) [ $# -ge 2 ] || usage; signing=1; signature=$2; shift 2 ;;
    --signature=*) signing=1; signature=${1#--signature=}; shift ;;
    --) shift; break ;;
    -?*) echo "paint: unknown option '$1'" >&2; usage ;;
    *) break ;;
  esac
done
[ -z "$style" ] || [ -z "$preset" ] || { echo "paint: --style and --preset can't be given together" >&2; usage; }
if [ $auto -eq 1 ] && { [ -n "$style" ] || [ -n "$preset" ]; }; then
  echo "paint: --auto can't be given with --style or --preset" >&2; usage
fi
if [ $seeded -eq 1 ]; then
  [ $auto -eq 1 ] || { echo "paint: --seed goes with --auto" >&2; usage; }
  [[ "$seed" =~ ^-?[0-9]{1,18}$ ]] || { echo "paint: the seed must be a whole number, not '$seed'" >&2; exit 2; }
fi
if [ $list_presets -eq 1 ]; then
  [ $list -eq 0 ] && [ $# -eq 0 ] && [ -z "$style" ] && [ -z "$preset" ] && [ $auto -eq 0 ] || usage
  list=1
fi
if [ $list -eq 1 ]; then
  [ $# -eq 0 ] && [ -z "$style" ] && [ -z "$preset" ] && [ $auto -eq 0 ] && [ $signing -eq 0 ] || usage
else
  [ $# -eq 2 ] || usage
  photo=$1
  photo_given=$1
  painting=$2
fi
# A style name is a plain word: it names a folder of the build.
if [ -n "$style" ] && ! [[ "$style" =~ ^[a-z0-9][a-z0-9-]*$ ]]; then
  echo "paint: unknown style '$style' (scripts/paint.sh --list shows the styles)" >&2
  exit 2
fi

# What dirname and basename print, into dir and base (the script starts no
# program for them: each start costs it several milliseconds).
split_path() {
  local path=$1
  if [[ "$path" =~ ^/+$ ]]; then dir=/; base=/; return; fi
  while [[ "$path" == */ ]]; do path=${path%/}; done
  base=${path##*/}
  if [[ "$path" != */* ]]; then dir=.; return; fi
  path=${path%/*}
  while [[ "$path" == */ ]]; do path=${path%/}; done
  dir=${path:-/}
}

if [ $list -eq 0 ]; then

[ -f "$photo" ] && [ -r "$photo" ] || { echo "paint: cannot read the photo '$photo'" >&2; exit 3; }
# The program reports the painting's path as a line of its own.
if [[ "$painting" == *$'\n'* ]]; then
  echo "paint: the painting's name can't hold a line break" >&2
  exit 2
fi
if [[ "$painting" == */ ]] || [ -d "$painting" ]; then
  # A folder: the painting goes into it under the photo's name.
  out_dir=${painting%/}
  out_dir=${out_dir:-/}
  split_path "$photo"
  name=$base
else
  split_path "$painting"
  out_dir=$dir
  name=$base
fi
[ -d "$out_dir" ] && [ -w "$out_dir" ] || { echo "paint: cannot write into the folder '$out_dir'" >&2; exit 3; }
if [[ "$name" == *.* ]]; then
  ending=${name##*.}
  case "${ending,,}" in
    jpg|jpeg|png|tif|tiff) ;;
    *) echo "paint: the painting's name must end in jpg, jpeg, png, tif or tiff (or have no ending)" >&2; exit 4 ;;
  esac
fi
fi

tmp=${TMPDIR:-/tmp}
[[ "$tmp" != *,* ]] || tmp=/tmp
appdata=

# The program needs a display even in batch mode: without one, a virtual one of
# its own, which only holders of its cookie may use. It is started as early as
# possible, before anything else that starts a program, so that it gets ready
# while the rest of this script runs, and directly rather than through xvfb-run:
# the painting waits neither for the helper programs that make the cookie nor for
# the server's shutdown at the end. The server reads its cookie from a pipe (it
# reads it once: it doesn't reset itself when a client leaves, and the program's
# display check is one); the program's copy is written once the private folder
# below exists. It leaves out the server's GL extension, which the program
# doesn't use (it draws through EGL) and which costs the server a tenth of a
# second to load. xvfb-run stays the way when this fails.
xvfb_pid=
display_fd=
cookie=
cookie_pid=
# The authority file: one entry for any display of this host (family "wild", no
# number) with the cookie.
write_cookie() {
  local escaped= i
  for ((i = 0; i < 32; i += 2)); do escaped+="\\x${cookie:i:2}"; done
  printf '\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10'
  printf "$escaped"
}
start_display() {
  [ $list -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "$xvfb_pid" ] && command -v Xvfb >/dev/null || return 0
  local i cookie_fd
  # 128 random bits: from the shell's own generator of the system's random bytes
  # where it has one (bash 5.1), else from the system's.
  cookie=
  if [ -n "${SRANDOM:-}" ]; then
    for ((i = 0; i < 4; i++)); do printf -v cookie '%s%08x' "$cookie" "$SRANDOM"; done
  else
    cookie=$(od -An -tx1 -N16 /dev/urandom)
    cookie=${cookie//[^0-9a-f]/}
  fi
  [ ${#cookie} -eq 32 ] || { cookie=; return 0; }
  exec {cookie_fd}< <(write_cookie)
  cookie_pid=$!
  # The server names the free display it took on that pipe once it accepts clients.
  exec {display_fd}< <(exec Xvfb -displayfd 3 -auth /dev/fd/4 -nolisten tcp -extension GLX \
                         -screen 0 1920x1080x24 -noreset 4<&$cookie_fd 3>&1 >/dev/null 2>&1)
  xvfb_pid=$!
  exec {cookie_fd}<&-
}
# The program while it runs, in the background: a signal to this script is then
# heard at once (a trap waits for a program in the foreground to end) and passed
# on. Under xvfb-run it runs in a session of its own with xvfb-run and the server,
# all of which a signal ends together.
program_pid=
program_session=0
# True while a process of the process group is alive (a zombie has ended).
group_alive() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -r -a fields <<<"${line##*) }"   # the state, the parent, the group, ...
    [ "${fields[2]}" != "$1" ] || [ "${fields[0]}" = Z ] || return 0
  done
  return 1
}
# Waits until every process of the session's group has ended (xvfb-run stops its
# server without waiting for it); one that is still there after a few seconds is
# killed.
await_group_end() {
  local i
  for ((i = 0; i < 100; i++)); do
    group_alive "$1" || return 0
    sleep 0.05
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}
# Ends the program (SIGTERM; the whole session under xvfb-run) and waits until
# each of its processes has ended.
end_program() {
  [ -n "$program_pid" ] || return 0
  local pid=$program_pid
  program_pid=
  if [ $program_session -eq 0 ]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  else
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    await_group_end "$pid"
  fi
}
# A helper tool of the run (the preset's, the automatic painting's, the
# signature's), in the background like the program, so that a signal to this
# script is heard at once and ends it too: its exit code.
helper_pid=
run_helper() {
  local status=0
  VELMORIA_PROGRAM_DIR="$build" "$@" &
  helper_pid=$!
  wait "$helper_pid" || status=$?
  helper_pid=
  return $status
}
end_helper() {
  [ -n "$helper_pid" ] || return 0
  kill -TERM "$helper_pid" 2>/dev/null || true
  wait "$helper_pid" 2>/dev/null || true
  helper_pid=
}
# Runs the program with its output in the private folder and waits for it (and
# under xvfb-run for the whole session): its exit code.
run_program() {
  local status=0
  if [ $program_session -eq 1 ]; then
    VELMORIA_APPDATA_DIR="$appdata" VELMORIA_PROGRAM_DIR="$build" \
      setsid "$@" >"$appdata/stdout" 2>"$appdata/stderr" &
  else
    VELMORIA_APPDATA_DIR="$appdata" VELMORIA_PROGRAM_DIR="$build" \
      "$@" >"$appdata/stdout" 2>"$appdata/stderr" &
  fi
  program_pid=$!
  wait "$program_pid" || status=$?
  [ $program_session -eq 0 ] || await_group_end "$program_pid"
  program_pid=
  return $status
}
# The painting the program reported on stdout: its last line.
reported_painting() {
  local line
  written=
  [ -f "$appdata/stdout" ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do written=$line; done <"$appdata/stdout"
}
# Removes a painting the program reported (one it made in the painting's folder).
remove_reported_painting() {
  reported_painting
  [ -n "$written" ] && [ "${written%/*}" = "$out_dir" ] && [ -f "$written" ] || return 0
  rm -f -- "$written"
}
# Removes the files a save of the program had under way in the painting's folder
# when the program was killed (".velmoria-XXXXXX.tmp", on file systems where the
# save can't write an unnamed file): those that no process holds open any more, so
# a save of another run beside this one keeps its own.
remove_orphan_temporaries() {
  [ -n "${out_dir:-}" ] && [ -d "$out_dir" ] || return 0
  local temporary fd held
  for temporary in "$out_dir"/.velmoria-??????.tmp; do
    [ -f "$temporary" ] || continue
    held=0
    for fd in /proc/[0-9]*/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" != "$temporary" ] || { held=1; break; }
    done
    [ $held -eq 1 ] || rm -f -- "$temporary"
  done
}
# Stops the display server and waits for it, and for the shell that handed it its
# cookie, to end.
stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  if [ -n "$cookie_pid" ]; then
    wait "$cookie_pid" 2>/dev/null || true
    cookie_pid=
  fi
}
# At the end the server stops and the private folder is deleted: nothing of the
# run, no process and no file, stays behind when the script has ended, however it
# ends.
end_run() {
  local code=$?
  trap '' INT TERM HUP
  end_helper
  end_program
  stop_display
  [ $code -eq 0 ] || remove_orphan_temporaries
  [ -z "$appdata" ] || rm -rf -- "$appdata"
}
# Stopped by a signal (Ctrl-C, SIGTERM or SIGHUP, to this script or to its whole
# process group): the program ends, a painting it reported meanwhile is removed,
# as the command fails, and the exit code is 128 + the signal's number.
stop_run() {
  trap '' INT TERM HUP
  end_helper
  end_program
  [ -z "$appdata" ] || remove_reported_painting
  exit $((128 + $1))
}
trap end_run EXIT
trap 'stop_run 2' INT
trap 'stop_run 15' TERM
trap 'stop_run 1' HUP
start_display

# A private application-data folder: the user's settings stay untouched and
# parallel runs don't meet.
# Its files are small, but a full or unwritable temporary folder must fail the run
# with a word of its own (exit code 7, as a painting that can't be written).
no_room() {
  echo "paint: cannot make the run's temporary files in '$tmp' (is it full or not writable?)" >&2
  exit 7
}
appdata=$(mktemp -d "$tmp/velmoria-paint.XXXXXX" 2>/dev/null) || { appdata=; no_room; }

if [ $list -eq 0 ]; then
  # Both resolved by one start of realpath, once the display is on its way.
  resolved=()
  mapfile -t -d '' resolved < <(realpath -z -- "$photo" "$out_dir")
  [ ${#resolved[@]} -eq 2 ] || exit 1
  photo=${resolved[0]}
  out_dir=${resolved[1]%/}
  painting="$out_dir/$name"
fi

split_path "$0"
root=$(cd "$dir/.." && pwd)
build="${BUILD_DIR:-$root/build}"
shipped="$build/shipped"
stack="$shipped/${style:+$style/}Quor Velmoria Studio_DefaultLayerSettings.plist"
program="$build/VelmoriaStudio"
stamp="$build/.paint-sources-built"

# Only what the run needs: the program, its content bundle and the stack file;
# built on first use and again when a source file is newer than the program
# (PAINT_BUILT=1: the caller has just built them, as the checks that paint many
# photos at once do).
needs_build=0
needs_setup=0
needs_preset_tool=0
[ -z "$preset" ] && [ $list_presets -eq 0 ] || needs_preset_tool=1
if [ ! -x "$program" ] || [ ! -f "$build/VelmoriaStudio.bin" ] || [ ! -f "$shipped/styles.txt" ] \
   || { [ $needs_preset_tool -eq 1 ] && [ ! -x "$build/velmoria_preset_stack" ]; } \
   || { [ $auto -eq 1 ] && [ ! -x "$build/velmoria_auto_stack" ]; }; then
  needs_build=1
  needs_setup=1
  echo "paint: building the program first (the first build takes several minutes)" >&2
elif [ "${PAINT_BUILT:-0}" != "1" ]; then
  # Only the checkout's own sources count: a build folder in it (any folder with
  # a CMake cache, such as scripts/test.sh's sanitizer build) holds sources it
  # generated, newer than this program, which would make every run build again.
  skip=(-path "$build" -o -path "$root/.git")
  while IFS= read -r cache; do
    skip+=(-o -path "${cache%/*}")
  done < <(find "$root" -maxdepth 3 \( "${skip[@]}" \) -prune -o -name CMakeCache.txt -print 2>/dev/null)
  # Newer than the last build this script (or the paint check) ran, when that is
  # later than the program: a source edited since that changed nothing the program
  # is made of leaves the program older than it, and every run would build again.
  reference="$program"
  [ -f "$stamp" ] && [ "$stamp" -nt "$program" ] && reference="$stamp"
  if [ -n "$(find "$root" \( "${skip[@]}" \) -prune -o \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -newer "$reference" -print -quit)" ]; then
    needs_build=1
  fi
fi
if [ $needs_build -eq 1 ]; then
  # Paintings started side by side in a checkout that needs a build would build in
  # one folder at once, one linking a tool again while another starts it: the
  # set-up and the build run under a lock on the build folder, and a run that
  # waited for it finds the work done.
  mkdir -p "$build"
  build_lock=
  if command -v flock >/dev/null; then
    exec {build_lock}>>"$build/.paint-build.lock"
    flock "$build_lock"
  fi
  [ $needs_setup -eq 0 ] || bash "$root/scripts/setup.sh" >&2
  command -v ninja >/dev/null && export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  targets=(VelmoriaStudio velmoria_content_bundle velmoria_shipped_stack_file)
  [ $needs_preset_tool -eq 0 ] || targets+=(velmoria_preset_stack)
  [ $auto -eq 0 ] || targets+=(velmoria_auto_stack)
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" >&2
  touch "$stamp"
  [ -z "$build_lock" ] || exec {build_lock}>&-
fi

if [ $list_presets -eq 1 ]; then
  VELMORIA_PROGRAM_DIR="$build" "$build/velmoria_preset_stack" --list
  exit $?
fi
if [ $list -eq 1 ]; then
  while IFS=$'\t' read -r id description; do
    printf '%-14s %s\n' "$id" "$description"
  done <"$shipped/styles.txt"
  exit 0
fi
is_style() {
  local id description
  while IFS=$'\t' read -r id description; do
    [ "$id" != "$1" ] || return 0
  done <"$shipped/styles.txt"
  return 1
}
if [ -n "$style" ] && ! is_style "$style"; then
  echo "paint: unknown style '$style'; the styles are: $(cut -f1 "$shipped/styles.txt" | paste -sd ' ')" >&2
  exit 2
fi
[ -n "$preset" ] || [ $auto -eq 1 ] || [ -f "$stack" ] || { echo "paint: the painting stack is missing: $stack" >&2; exit 5; }

if [ $auto -eq 1 ]; then
  # The photo's automatic painting becomes the stack the batch run paints with.
  mkdir -p "$appdata/Quor Velmoria Studio" 2>/dev/null || no_room
  status=0
  auto_run=("$build/velmoria_auto_stack" "$photo" "$appdata/Quor Velmoria Studio")
  [ $seeded -eq 0 ] || auto_run+=("$seed")
  run_helper "${auto_run[@]}" || status=$?
  [ $status -eq 0 ] || exit $status
elif [ -n "$preset" ]; then
  # The preset's stack becomes the stack the batch run paints with (a preset
  # saved by the user is looked up in the user's own preset folders).
  mkdir -p "$appdata/Quor Velmoria Studio" 2>/dev/null || no_room
  status=0
  run_helper "$build/velmoria_preset_stack" "$preset" "$appdata/Quor Velmoria Studio" || status=$?
  [ $status -eq 0 ] || exit $status
else
  # Its folder made by the same start of a program.
  install -D -m 644 -- "$stack" "$appdata/Quor Velmoria Studio/${stack##*/}" 2>/dev/null || no_room
fi
if [ $signing -eq 1 ]; then
  # The signature goes over the stack the run paints with, at the lower right of the
  # photo; the tool checks the text (its own argument, never part of a command line).
  status=0
  run_helper "$build/velmoria_shipped_stack" --sign "$appdata/Quor Velmoria Studio/${stack##*/}" "$photo" "$signature" || status=$?
  [ $status -eq 0 ] || exit $status
fi

# The program splits "photo,painting" at the first comma: the photo goes in
# through a private link whose name holds none (the painting's path may).
split_path "$photo"
photo_name=$base
photo_ending=""
[[ "$photo_name" != *.* ]] || photo_ending=".${photo_name##*.}"
photo_link="$appdata/photo${photo_ending//,/}"
ln -s -- "$photo" "$photo_link" 2>/dev/null || no_room

run=("$program" -r "$photo_link,$painting")
# Its cookie in the private folder, so xvfb-run makes no temporary folder.
xvfb_run=(xvfb-run -a -f "$appdata/xvfb-run.auth" -s "-screen 0 1920x1080x24")
# Started now when Xvfb came with the build's set-up.
start_display
# The program starts while the server is still starting: it loads and sets itself
# up meanwhile, then reads the display's number from the server's pipe itself
# (the descriptor it inherits, named by VELMORIA_DISPLAY_FD). The cookie's entry
# holds for any display of this host, so it is written before the number is known.
announced=0
if [ -n "$display_fd" ]; then
  write_cookie >"$appdata/Xauthority"
  export XAUTHORITY="$appdata/Xauthority" VELMORIA_DISPLAY_FD=$display_fd
  unset DISPLAY
  announced=1
fi
if [ -z "${DISPLAY:-}" ] && [ $announced -eq 0 ]; then
  run=("${xvfb_run[@]}" "${run[@]}")
  program_session=1
fi
# The allocator takes huge pages when told before the program starts, which the
# program would otherwise arrange by starting itself once more.
thp=
[ ! -r /sys/kernel/mm/transparent_hugepage/enabled ] || read -r thp </sys/kernel/mm/transparent_hugepage/enabled || true
if [ -z "${GLIBC_TUNABLES:-}" ] && [[ "$thp" != *"[never]"* ]]; then
  export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi

status=0
run_program "${run[@]}" || status=$?
# The server never named its display (it failed to start or hung): the program
# said so and painted nothing; xvfb-run is the way then.
if [ $announced -eq 1 ] && [ $status -eq 1 ]; then
  no_display=0
  while IFS= read -r line || [ -n "$line" ]; do
    [[ "$line" != "VelmoriaStudio: no display"* ]] || no_display=1
  done <"$appdata/stderr"
  if [ $no_display -eq 1 ]; then
    stop_display
    unset VELMORIA_DISPLAY_FD XAUTHORITY
    status=0
    program_session=1
    run_program "${xvfb_run[@]}" "${run[@]}" || status=$?
  fi
fi
# The program's messages, less its render timing lines, with the photo named as
# the caller named it rather than by its private link.
link_quoted="\"${photo_link##*/}\""
given_quoted="\"${photo_given##*/}\""
while IFS= read -r line || [ -n "$line" ]; do
  if [[ "$line" != "Render Complete"* && "$line" != "FinishedTotal"* ]]; then
    line=${line//"$photo_link"/"$photo_given"}
    printf '%s\n' "${line//"$link_quoted"/"$given_quoted"}"
  fi
done <"$appdata/stderr" >&2
if [ $status -eq 0 ]; then
  reported_painting
  [ -f "$written" ] || { echo "paint: the program reported no file" >&2; exit 7; }
  # Reported: a signal from here on no longer fails the command.
  trap '' INT TERM HUP
  echo "$written"
fi
exit $status
