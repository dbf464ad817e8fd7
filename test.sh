#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ source, builds Quenmoor and runs
# every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

echo "== test.sh: installing dependencies"
./scripts/install-deps.sh

echo "== test.sh: checking formatting"
# Every C++ source as the repository's .clang-format writes it; a file that differs fails the run.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "test.sh: the files above are not formatted; run clang-format -i on them" >&2
    exit 1
fi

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
