#!/usr/bin/env bash
# bench/run.sh prints a median and a ratio for every benchmark it ran, also when some
# of them carry counters (Mpixels/s) that others lack, and fails on a program that
# cannot run, and warns when its two floors part. Usage: tests/bench_run_test.sh
# REPOSITORY BENCHMARK_PROGRAM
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

# A stand-in for the benchmark program whose two floors report the given medians: the
# script warns when they part, as then every ratio is off, and is quiet when they agree.
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/bench" <<'PROGRAM'
#!/usr/bin/env bash
names=(BM_Floor BM_FloorScaled/4x3/scale:1/threads:1)
for option in "$@"; do
    case "$option" in
    --benchmark_list_tests=true) printf '%s\n' "${names[@]}"; exit 0 ;;
    --benchmark_out=*) out=${option#--benchmark_out=} ;;
    esac
done
medians=("$FLOOR" "$TWIN")
{
    echo '{"benchmarks": ['
    for k in 0 1; do
        printf '{\n"name": "%s_median",\n"iterations": 9,\n"real_time": %s,\n"cpu_time": %s,\n"time_unit": "us"\n}%s\n' \
            "${names[k]}" "${medians[k]}" "${medians[k]}" "$([[ $k -eq 0 ]] && echo ,)"
    done
    echo ']}'
} >"$out"
PROGRAM
chmod +x "$fake/bench"
for pair in "37.0 29.0 1" "29.0 37.0 1" "29.0 30.5 0"; do
    read -r floor twin expected <<<"$pair"
    warned=$(FLOOR=$floor TWIN=$twin FAILSAFE_BENCH="$fake/bench" FAILSAFE_BENCH_CORE="$core" \
        "$repository/bench/run.sh" 2>&1 >/dev/null | grep -c '^warning: BM_Floor')
    if [[ $warned -ne $expected ]]; then
        fail "BM_Floor at $floor us beside its twin at $twin: $warned warnings, expected $expected"
    fi
done

if FAILSAFE_BENCH=/nonexistent/failsafe-bench "$repository/bench/run.sh" >/dev/null 2>&1; then
    fail "bench/run.sh succeeded without a benchmark program"
fi
exit $failed
