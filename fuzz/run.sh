#!/usr/bin/env bash
# Builds the fuzzed loaders with clang, libFuzzer, ASan and UBSan, and runs each one
# for SECONDS seconds on a scratch copy of its seed corpus. Exits non-zero when any
# of them crashes, hangs, runs out of memory or sees a sanitizer report; the inputs
# that did it are kept in fuzz/corpus-work/artifacts/.
#   fuzz/run.sh [SECONDS] [NAME...]     (default 20 seconds, every fuzzer)
set -euo pipefail

seconds=${1:-20}
shift || true
# libFuzzer reads a time limit of 0 as none at all.
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz/run.sh [SECONDS] [level|level_view|palette|texture|sprite|font...], SECONDS a whole number above 0" >&2
    exit 2
fi
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$fuzz_dir/.." && pwd)
build_dir=${FAILSAFE_FUZZ_BUILD:-$root/build-fuzz}
work_dir=$fuzz_dir/corpus-work
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=(level level_view palette texture sprite font)
fi

# Inputs longer than a real file teach the fuzzer nothing new.
declare -A max_len=([level]=16500 [level_view]=16500 [palette]=8192 [texture]=4200 [sprite]=4200 [font]=6300)
declare -A dict=([palette]=$fuzz_dir/palette.dict)

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$work_dir/artifacts"
build_log=$work_dir/build.log
if ! { if [ ! -f "$build_dir/CMakeCache.txt" ]; then
           cmake -S "$fuzz_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++
       fi && cmake --build "$build_dir" -j "$jobs"; } >"$build_log" 2>&1; then
    echo "building the fuzzers failed:" >&2
    tail -40 "$build_log" >&2
    exit 1
fi
passed=0
failed=0
for name in "${names[@]}"; do
    corpus=$work_dir/$name
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$fuzz_dir/corpus/$name"/* "$corpus/"
    log=$work_dir/$name.log
    options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len="${max_len[$name]}"
             -artifact_prefix="$work_dir/artifacts/$name-" -print_final_stats=1)
    if [ -n "${dict[$name]:-}" ]; then
        options+=(-dict="${dict[$name]}")
    fi
    echo "-- fuzzing $name for ${seconds}s"
    if ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build_dir/bin/fuzz_$name" "${options[@]}" "$corpus" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/   /" || true
        passed=$((passed + 1))
    else
        echo "fuzz_$name failed; its log is $log:" >&2
        grep -E -A30 'ERROR: |runtime error|fuzz check failed|Test unit written' "$log" | head -60 >&2 || tail -40 "$log" >&2
        failed=$((failed + 1))
    fi
done
echo "fuzzed loaders: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
