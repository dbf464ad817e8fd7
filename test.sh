#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ source, builds Quenmoor and runs
# every test through CTest; installs that build into a DESTDIR and checks it and the Debian package
# made from it; checks that the benchmarks build. Then builds the Qt-free libraries again with Clang
# under AddressSanitizer and UndefinedBehaviorSanitizer, runs their tests there and runs every
# fuzzer side by side for 20 s (recording intake, the run deflate, taking sound files in);
# and runs the batch and the rendering channels under ThreadSanitizer. Any failure or report stops
# it. The benchmarks' and the Clang build begin beside the tests, and the ThreadSanitizer build
# beside the sanitizer tests, niced; later stages wait for them. At the end, and at a failure, it
# prints each stage's time.
#
# Stages: a stage is a shell function, registered with `stage NAME FUNCTION` in the order it runs
# (see the list at the end of this file). To add a check, write its function and register it.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
build=${QUENMOOR_TEST_BUILD:-build/test}
clang_build=${QUENMOOR_CLANG_BUILD:-build/clang-core}
tsan_build=${QUENMOOR_TSAN_BUILD:-build/clang-tsan}
fuzz_seconds=${QUENMOOR_FUZZ_SECONDS:-20}
# A fuzzer's own time and libFuzzer options, where it needs others than the default.
declare -A fuzz_time=([import]=${QUENMOOR_FUZZ_IMPORT_SECONDS:-20})
# Any sound file is imported or refused without a single allocation over 200 MB and within a few
# seconds. The whole process is held to 1 GB only: the address sanitizer's quarantine of freed
# blocks alone grows to 256 MB, so a tighter limit on the resident size fails on healthy inputs.
declare -A fuzz_options=([import]="-malloc_limit_mb=200 -rss_limit_mb=1024 -timeout=10 -max_len=65536")
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

stage_names=()
stage_functions=()
stage_times=()
stage() {
    stage_names+=("$1")
    stage_functions+=("$2")
}

# The table of the stages run so far, the one under way marked as failed when the run stops early.
print_stage_times() {
    local status=$1 total=0 i
    echo "== test.sh: stage times (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    for i in "${!stage_times[@]}"; do
        local mark=""
        if [ "$status" -ne 0 ] && [ "$i" -eq $((${#stage_times[@]} - 1)) ]; then mark="  FAILED"; fi
        printf '  %-80s %5d s%s\n' "${stage_names[$i]}" "${stage_times[$i]}" "$mark"
        total=$((total + stage_times[i]))
    done
    printf '  %-80s %5d s\n' "all" "$total"
}

run_stages() {
    local i started
    for i in "${!stage_names[@]}"; do
        echo "== test.sh: ${stage_names[$i]}"
        started=$SECONDS
        stage_started_at=$started
        stage_times+=(0)
        "${stage_functions[$i]}"
        stage_times[i]=$((SECONDS - started))
    done
}

finish() {
    local status=$?
    if [ ${#stage_times[@]} -gt 0 ]; then
        # The stage under way when the run stopped: its time so far.
        if [ "$status" -ne 0 ]; then stage_times[-1]=$((SECONDS - stage_started_at)); fi
        print_stage_times "$status"
    fi
    if declare -F stop_sound_server >/dev/null; then stop_sound_server >/dev/null 2>&1 || true; fi
    local name
    for name in "${!background[@]}"; do kill -- -"${background[$name]}" 2>/dev/null || true; done
    exit "$status"
}
trap finish EXIT

# Builds begun in the background beside the tests, which leave most of the processor idle while
# windows and sounds wait. They run niced, so that the tests come first, each in a process group of
# its own (stopped with the run) and writing to its own log; a later stage waits for each by name
# and fails, with the end of its log, when it failed.
declare -A background=() background_started=()
begin_in_background() {
    local name=$1
    shift
    mkdir -p build
    set -m
    (renice -n 19 -p "$BASHPID" >/dev/null && "$@" >"build/$name.log" 2>&1 </dev/null &&
        echo "$SECONDS" >"build/$name.ended") &
    background[$name]=$!
    background_started[$name]=$SECONDS
    set +m
}
wait_for() {
    local name=$1 pid=${background[$1]}
    unset "background[$name]"
    if ! wait "$pid"; then
        tail -n 80 "build/$name.log"
        echo "test.sh: $name failed (log: build/$name.log)" >&2
        return 1
    fi
    echo "test.sh: $name took $(($(cat "build/$name.ended") - background_started[$name])) s, beside the stages before"
}
stage_started_at=$SECONDS # of the stage under way, for the table when it fails

install_dependencies() {
    ./scripts/install-deps.sh
}

check_formatting() {
    # Every C++ source as the repository's .clang-format writes it; a file that differs fails the run.
    local sources
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t sources < <(git ls-files '*.cpp' '*.h')
    else
        mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
    fi
    if ! clang-format --dry-run --Werror "${sources[@]}"; then
        echo "test.sh: the files above are not formatted; run clang-format -i on them" >&2
        return 1
    fi
}

build_program() {
    # The benchmarks are left to their own stage, compiled unoptimised.
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUENMOOR_BENCH_BUILD_ONLY=ON
    cmake --build "$build" -j"$jobs"
}

start_sound() {
    export QT_QPA_PLATFORM=offscreen
    if [ -x scripts/sound-server.sh ]; then
        # Audio tests play through a private sound server with three null output devices.
        # shellcheck source=/dev/null
        source scripts/sound-server.sh
        start_sound_server
    fi
}

run_tests() {
    start_sound
    begin_in_background benchmarks build_benchmarks
    begin_in_background sanitized build_sanitized
    ctest --test-dir "$build" --output-on-failure -j"$jobs"
}

check_package() {
    ./scripts/check-package.sh "$build"
}

build_benchmarks() {
    cmake --build "$build" -j"$jobs" --target benchmarks
}

wait_for_benchmarks() {
    wait_for benchmarks
}

wait_for_sanitized() {
    wait_for sanitized
}

# One Clang build carries the sanitizers and the fuzzing instrumentation, so the Qt-free code is
# compiled by a second compiler, checked at run time and fuzzed for the price of one build. Line
# tables are all a sanitizer's report needs.
build_sanitized() {
    cmake -S . -B "$clang_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ \
        -DQUENMOOR_CORE_ONLY=ON -DQUENMOOR_SANITIZE=ON -DQUENMOOR_FUZZ=ON
    cmake --build "$clang_build" -j"$jobs"
}

run_sanitized_tests() {
    begin_in_background thread-sanitized build_thread_sanitized
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
        ctest --test-dir "$clang_build" --output-on-failure -j"$jobs"
}

# Every fuzzer side by side, each on the seeds in fuzz/corpus/<name> and the inputs its earlier runs
# found, with the leak suppressions of fuzz/<name>.lsan-suppressions where there are any. New inputs
# go to the build's own corpus; the seeds are only read.
run_fuzzers() {
    local fuzzer name work seconds options suppressions pids=() names=() failed=0 i
    for fuzzer in "$clang_build"/fuzz/fuzz_*; do
        [ -x "$fuzzer" ] || continue
        name=${fuzzer##*/fuzz_}
        work="$clang_build/fuzz/$name"
        seconds=${fuzz_time[$name]:-$fuzz_seconds}
        read -r -a options <<<"${fuzz_options[$name]:-}"
        mkdir -p "$work/corpus" "$work/crashes"
        suppressions=""
        if [ -f "fuzz/$name.lsan-suppressions" ]; then suppressions="suppressions=$PWD/fuzz/$name.lsan-suppressions"; fi
        LSAN_OPTIONS=$suppressions "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
            -artifact_prefix="$work/crashes/" "$work/corpus" "fuzz/corpus/$name" >"$work/log.txt" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
    for i in "${!pids[@]}"; do
        name=${names[$i]}
        work="$clang_build/fuzz/$name"
        if wait "${pids[$i]}"; then
            echo "fuzz_$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt") executions in ${fuzz_time[$name]:-$fuzz_seconds} s, no failure"
        else
            tail -n 60 "$work/log.txt"
            echo "fuzz_$name failed; the input that did it is in $work/crashes/ (log: $work/log.txt)" >&2
            failed=1
        fi
    done
    return "$failed"
}

# The threads of a batch's side-by-side runs and of the rendering channels, under ThreadSanitizer.
build_thread_sanitized() {
    cmake -S . -B "$tsan_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ \
        -DQUENMOOR_CORE_ONLY=ON -DQUENMOOR_SANITIZE_THREAD=ON -DQUENMOOR_BUILD_BENCH=OFF
    cmake --build "$tsan_build" -j"$jobs" --target test_threads
}

run_thread_sanitized() {
    wait_for thread-sanitized
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$tsan_build/tests/test_threads" --gtest_brief=1
}

stage "installing dependencies" install_dependencies
stage "checking formatting" check_formatting
stage "building $build" build_program
stage "running the tests in $build; two builds begin beside them" run_tests
# The package's build of "all" runs only once the benchmarks' build in the same folder has ended.
stage "waiting for the benchmarks' build in $build" wait_for_benchmarks
stage "installing from $build into a DESTDIR, building and validating the package" check_package
stage "waiting for $clang_build (Clang, ASan and UBSan, fuzzers)" wait_for_sanitized
stage "running the tests in $clang_build under the sanitizers; the ThreadSanitizer build begins" run_sanitized_tests
stage "running every fuzzer, side by side" run_fuzzers
stage "waiting for $tsan_build, the batch and the channels under ThreadSanitizer" run_thread_sanitized

run_stages
