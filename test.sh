#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ source, builds Quenmoor and runs
# every test through CTest; installs that build into a DESTDIR and checks it and the Debian package
# made from it. Then builds the Qt-free libraries again with Clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs their tests there, fuzzes recording
# intake for a minute and taking sound files in for half a minute. Any failure or report stops it.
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
# fuzz NAME SECONDS [OPTION...]: runs fuzz/fuzz_NAME over its committed seeds for SECONDS.
fuzz() {
    local name=$1 seconds=$2
    shift 2
    local work="$clang_build/fuzz/$name"
    section "fuzzing $name for $seconds s (log: $work/log.txt)"
    # New inputs go to the build's own corpus; the committed seeds are only read.
    mkdir -p "$work/corpus" "$work/crashes"
    if ! "$clang_build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 "$@" \
        -artifact_prefix="$work/crashes/" "$work/corpus" "fuzz/corpus/$name" >"$work/log.txt" 2>&1; then
        tail -n 60 "$work/log.txt"
        echo "fuzz_$name failed; the input that did it is in $work/crashes/" >&2
        exit 1
    fi
    local executions
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")
    echo "fuzz_$name: ${executions:-?} executions in $seconds s, no failure"
}
fuzz recording_intake "$fuzz_seconds"
# Any sound file is imported or refused within 200 MB and a few seconds.
LSAN_OPTIONS=suppressions=$PWD/fuzz/import.lsan-suppressions \
    fuzz import "${QUENMOOR_FUZZ_IMPORT_SECONDS:-30}" -rss_limit_mb=200 -timeout=10 -max_len=65536

section "all passed in $((SECONDS - started)) s"
