#!/usr/bin/env bash
# Installs what is missing, builds Quenmoor and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

echo "== test.sh: installing dependencies"
./scripts/install-deps.sh

build=${QUENMOOR_TEST_BUILD:-build/test}
echo "== test.sh: configuring $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release

echo "== test.sh: building"
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
if [ -x scripts/sound-server.sh ]; then
    # Audio tests play through a private sound server with three null output devices.
    # shellcheck source=/dev/null
    source scripts/sound-server.sh
    start_sound_server
    trap stop_sound_server EXIT
fi

echo "== test.sh: running tests"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
