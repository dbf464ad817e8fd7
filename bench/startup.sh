#!/bin/sh
# Start-up to the main window against a minimal Qt Widgets window: whole processes, started in turn,
# medians of 10 (or $RUNS), on a private X server (Xvfb) and a fresh root folder. Prints both medians
# and their ratio, in wall time and in CPU time.
#
#   bench/startup.sh [BUILD]        BUILD defaults to build/release
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
runs=${RUNS:-10}
for program in bench/startup_driver bench/startup_minimal_window app/quenmoor; do
    [ -x "$build/$program" ] || { echo "startup.sh: $build/$program is not built" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT INT TERM
# A display number no one else holds.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QUENMOOR_ROOT="$work/root" XDG_RUNTIME_DIR="$work"
"$build/bench/startup_driver" --runs "$runs" "$build/bench/startup_minimal_window" "$build/app/quenmoor"
