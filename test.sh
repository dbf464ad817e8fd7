#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ source, builds Quenmoor and runs
# every test through CTest; installs that build into a DESTDIR and checks it and the Debian package
# made from it. Then builds the Qt-free libraries again with Clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs their tests there, and fuzzes recording
# intake for a minute. Any failure or report stops it.
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS

section() {
    echo "== test.sh: $*"
}

section "installing dependencies"
./scripts/install-deps.sh

section "checking formatting"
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
section "configuring $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release

section "building $build"
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
if [ -x scripts/sound-server.sh ]; then
    # Audio tests play through a private sound server with three null output devices.
    # shellcheck source=/dev/null
    source scripts/sound-server.sh
    start_sound_server
    trap stop_sound_server EXIT
fi

section "running tests in $build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

section "installing from $build into a DESTDIR, building the Debian package and validating them"
./scripts/check-package.sh "$build"

# One Clang build carries the sanitizers and the fuzzing instrumentation, so the Qt-free code is
# compiled by a second compiler, checked at run time and fuzzed for the price of one build.
clang_build=${QUENMOOR_CLANG_BUILD:-build/clang-core}
section "configuring $clang_build (Clang, Qt-free libraries, AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake -S . -B "$clang_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENMOOR_CORE_ONLY=ON -DQUENMOOR_SANITIZE=ON -DQUENMOOR_FUZZ=ON

section "building $clang_build"
cmake --build "$clang_build" -j"$(nproc)"

section "running tests in $clang_build under the sanitizers"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
ctest --test-dir "$clang_build" --output-on-failure -j"$(nproc)"

fuzz_seconds=${QUENMOOR_FUZZ_SECONDS:-60}
fuzz_work="$clang_build/fuzz/recording_intake"
section "fuzzing recording intake for $fuzz_seconds s (log: $fuzz_work/log.txt)"
# New inputs go to the build's own corpus; the committed seeds are only read.
mkdir -p "$fuzz_work/corpus" "$fuzz_work/crashes"
if ! "$clang_build/fuzz/fuzz_recording_intake" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix="$fuzz_work/crashes/" "$fuzz_work/corpus" fuzz/corpus/recording_intake \
    >"$fuzz_work/log.txt" 2>&1; then
    tail -n 60 "$fuzz_work/log.txt"
    echo "fuzz_recording_intake failed; the input that did it is in $fuzz_work/crashes/" >&2
    exit 1
fi
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_work/log.txt")
echo "fuzz_recording_intake: ${executions:-?} executions in $fuzz_seconds s, no failure"

section "all passed in $((SECONDS - started)) s"
