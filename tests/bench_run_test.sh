#!/usr/bin/env bash
# bench/run.sh prints a median and a ratio for every benchmark it ran, also when some
# of them carry counters (Mpixels/s) that others lack, and fails on a program that
# cannot run. Usage: tests/bench_run_test.sh REPOSITORY BENCHMARK_PROGRAM
set -uo pipefail
repository=$(cd "$1" && pwd)
bench=$2
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The first core this test may run on, as the script pins the benchmarks to one.
core=$(taskset -pc $$ | sed 's/.*: //' | cut -d, -f1 | cut -d- -f1)
output=$(FAILSAFE_BENCH="$bench" FAILSAFE_BENCH_CORE="$core" FAILSAFE_BENCH_REPETITIONS=2 \
    "$repository/bench/run.sh" --benchmark_filter='BM_RenderFrameScaled/start/scale:1/threads:1' 2>&1)
status=$?
[[ $status -eq 0 ]] || fail "bench/run.sh exited with $status: $output"
for name in BM_Floor BM_FloorScaled/4x3/scale:1/threads:1 BM_RenderFrameScaled/start/scale:1/threads:1; do
    # NAME, a time and a ratio, both positive numbers.
    if ! grep -Eq "^$name +[0-9]+\.[0-9] +[0-9]+\.[0-9]{2}$" <<<"$output" ||
        grep -Eq "^$name +0\.0 " <<<"$output"; then
        fail "no median and ratio for $name in: $output"
    fi
done
grep -Eq '^BM_Floor +[0-9.]+ +1\.00$' <<<"$output" || fail "BM_Floor is not 1.00 of itself: $output"

if FAILSAFE_BENCH=/nonexistent/failsafe-bench "$repository/bench/run.sh" >/dev/null 2>&1; then
    fail "bench/run.sh succeeded without a benchmark program"
fi
exit $failed
