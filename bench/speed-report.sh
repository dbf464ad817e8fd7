#!/bin/sh
# The program's speed in one table: each transform's median CPU time as a multiple of FFTW's (taking
# turns with FFTW call by call), the median of a whole processing run and of each of its stages (wall
# and process CPU time; as a lone run does it, with a second thread, and on one thread, as in a batch
# that fills the cores), and a batch of a hundred three-second recordings on one job and on two (time
# per recording). About two minutes on a quiet two-core machine.
#
#   bench/speed-report.sh [BUILD]        BUILD defaults to build/release
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
for program in bench_fft bench_processing_run bench_run_stages; do
    [ -x "$build/bench/$program" ] || { echo "speed-report.sh: $build/bench/$program is not built" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Medians of CSV rows (name,iterations,real_time,cpu_time,time_unit,...), one table line each.
medians() {
    awk -F, -v per="$1" -v unit="$2" '
        $1 ~ /_median"?$/ {
            name = $1; gsub(/"/, "", name); sub(/\/iterations:.*/, "", name); sub(/^BM_/, "", name)
            label = $8; gsub(/"/, "", label)
            if (name ~ /^Stage\//) name = "  stage " label
            sub(/\/threads:1$/, "", name)
            if (sub(/\/threads:0$/, "", name)) name = name " (one thread)"
            printf "  %-34s %9.2f %-4s %9.2f %-4s\n", name, $3 / per, unit, $4 / per, unit
        }'
}

echo "Transforms: median CPU time as a multiple of FFTW's in the same run"
"$build/bench/bench_fft" --benchmark_filter='^Paired_' >"$work/fft.txt" 2>&1 ||
    { cat "$work/fft.txt" >&2; exit 1; }
sed -n '/multiple of FFTW/,$p' "$work/fft.txt" | tail -n +2

echo
printf "  %-34s %14s %14s\n" "" "wall" "CPU"
echo "A whole processing run of a three-second voice recording, and its stages (medians)"
"$build/bench/bench_processing_run" --benchmark_filter='BM_ProcessingRun' --benchmark_format=csv \
    >"$work/run.csv" 2>"$work/run.err" || { cat "$work/run.err" >&2; exit 1; }
medians 1 ms <"$work/run.csv"
"$build/bench/bench_run_stages" --benchmark_format=csv >"$work/stages.csv" 2>"$work/stages.err" ||
    { cat "$work/stages.err" >&2; exit 1; }
medians 1 ms <"$work/stages.csv"

echo
echo "A batch of 100 recordings, per recording (median of 3 batches)"
"$build/bench/bench_processing_run" --benchmark_filter='BM_BatchOfAHundred' --benchmark_format=csv \
    >"$work/batch.csv" 2>"$work/batch.err" || { cat "$work/batch.err" >&2; exit 1; }
medians 100 ms <"$work/batch.csv"
