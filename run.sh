#!/usr/bin/env bash
# Installs what is missing, builds a release build of Quenmoor and runs it.
set -euo pipefail
cd "$(dirname "$0")"

echo "== run.sh: installing dependencies"
./scripts/install-deps.sh

build=${QUENMOOR_RUN_BUILD:-build/release}
echo "== run.sh: building $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENMOOR_BUILD_TESTS=OFF -DQUENMOOR_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)"

echo "== run.sh: processing the recordings waiting in the Waves folder"
exec "$build/app/quenmoor-batch" "$@"
