#!/bin/sh
# What the user of the main window waits for (bench_screen_waits): on a private X server (Xvfb, with
# its framebuffer in a file that the benchmark reads at no cost to the server) and a window manager,
# quiet and beside two busy processes. Arguments after BUILD go to the benchmark, for example
# --benchmark_filter=Polar.
#
#   bench/screen-waits.sh [BUILD [ARGUMENTS...]]     BUILD defaults to build/release
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
[ $# -gt 0 ] && shift
program="$build/bench/bench_screen_waits"
[ -x "$program" ] || { echo "screen-waits.sh: $program is not built" >&2; exit 2; }
command -v openbox >/dev/null || { echo "screen-waits.sh: needs the openbox window manager" >&2; exit 2; }

work=$(mktemp -d)
xvfb= manager=
trap '[ -n "$manager" ] && kill "$manager" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
# A display number no one else holds.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -fbdir "$work" >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
DISPLAY=":$display" openbox >/dev/null 2>&1 &
manager=$!
sleep 0.5

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" QUENMOOR_SCREEN_FILE="$work/Xvfb_screen0"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
