#!/usr/bin/env bash
# Installs what is missing, builds a release build of Quenmoor and starts it; with --batch it
# processes the recordings waiting in the Waves folder instead, without windows; with --package it
# builds the Debian package quenmoor_<version>_<arch>.deb in the build folder.
set -euo pipefail
cd "$(dirname "$0")"

echo "== run.sh: installing dependencies"
./scripts/install-deps.sh

build=${QUENMOOR_RUN_BUILD:-build/release}
echo "== run.sh: building $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENMOOR_BUILD_TESTS=OFF -DQUENMOOR_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

if [ "${1:-}" = "--package" ]; then
    echo "== run.sh: building the Debian package"
    (cd "$build" && cpack -G DEB)
    for deb in "$build"/quenmoor_*.deb; do
        echo "run.sh: built $deb; install it with: apt install ./$deb"
    done
    exit 0
fi

if [ "${1:-}" = "--batch" ]; then
    shift
    echo "== run.sh: processing the recordings waiting in the Waves folder"
    exec "$build/app/quenmoor-batch" "$@"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no desktop to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "run.sh: start it from a desktop session, or process the waiting recordings headless with" >&2
    echo "run.sh:   ./run.sh --batch" >&2
    exit 1
fi

echo "== run.sh: adding Quenmoor to the application menu"
./scripts/install-desktop-entry.sh "$build/app/quenmoor" || echo "run.sh: the menu entry could not be written" >&2

echo "== run.sh: starting Quenmoor"
exec "$build/app/quenmoor" "$@"
