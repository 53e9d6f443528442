#!/usr/bin/env bash
# Runs the benchmarks on one core and prints each median with its ratio to BM_Floor,
# the cost of writing one shaded texel per pixel, measured in the same run. Ratios
# within one run hold up on a busy machine far better than times do.
#
#   bench/run.sh [BENCHMARK OPTIONS...]      e.g. --benchmark_filter=RenderFrame
#
# FAILSAFE_BENCH (the program, default build/bin/failsafe-bench), FAILSAFE_BENCH_CORE
# (default 2; a list such as 2-5 for the benchmarks with threads:4) and
# FAILSAFE_BENCH_REPETITIONS (default 9) change what it runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${FAILSAFE_BENCH:-$root/build/bin/failsafe-bench}
core=${FAILSAFE_BENCH_CORE:-2}
repetitions=${FAILSAFE_BENCH_REPETITIONS:-9}

if [[ ! -x "$bench" ]]; then
    echo "no benchmark program at $bench: build first (cmake --build build)" >&2
    exit 1
fi

results=$(mktemp)
json=$(mktemp)
log=$(mktemp)
trap 'rm -f "$results" "$json" "$log"' EXIT

# Interleaved repetitions spread any slow spell of the machine over all benchmarks
# instead of one. BM_Floor always runs, whatever the filter, so that there is a ratio.
filter='.'
extra=()
for option in "$@"; do
    case "$option" in
    --benchmark_filter=*) filter="BM_Floor|${option#--benchmark_filter=}" ;;
    *) extra+=("$option") ;;
    esac
done
taskset -c "$core" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_out="$json" --benchmark_out_format=json \
    ${extra[@]+"${extra[@]}"} >/dev/null 2>"$log" || {
    cat "$log" >&2
    exit 1
}

# The results are written as JSON, since the CSV writer stops at the first benchmark
# whose counters (Mpixels/s) the ones before it lacked, and turned here into the CSV
# rows read below. Each result gives its name, iterations and times in that order,
# one field a line, and its time unit after them.
awk -F': ' '
    function value(field) {
        sub(/,$/, "", field)
        return field
    }
    /^ *"name": / { name = value($2) }
    /^ *"iterations": / { iterations = value($2) }
    /^ *"real_time": / { real = value($2) }
    /^ *"cpu_time": / { cpu = value($2) }
    /^ *"time_unit": / {
        unit = value($2)
        gsub(/"/, "", unit)
        print name "," iterations "," real "," cpu "," unit
    }' "$json" >"$results"

# The benchmarks in the order they are registered, then the CSV rows:
# "NAME_median",iterations,real_time,cpu_time,time_unit,... The processor time of the
# benchmark's thread is taken, so that time spent waiting while other programs run on
# the same core does not count; a benchmark that times itself (manual_time) reports
# its own figure, already measured that way, as its real time.
"$bench" --benchmark_filter="$filter" --benchmark_list_tests=true | awk -F, '
    function micros(value, unit) {
        if (unit == "ns") return value / 1000
        if (unit == "ms") return value * 1000
        if (unit == "s") return value * 1000000
        return value
    }
    function plain(name) {
        gsub(/"/, "", name)
        sub(/_median$/, "", name)
        sub(/\/iterations:1\/manual_time$/, "", name)
        sub(/\/real_time$/, "", name)
        return name
    }
    FILENAME == "-" {
        order[++count] = plain($1)
        next
    }
    $1 ~ /_median"$/ {
        median[plain($1)] = micros($1 ~ /manual_time|real_time/ ? $3 : $4, $5)
    }
    END {
        floor = median["BM_Floor"]
        if (floor <= 0) {
            print "no BM_Floor median in the results" > "/dev/stderr"
            exit 1
        }
        printf "%-48s %12s %9s\n", "benchmark (median)", "time (us)", "x Floor"
        printf "%-48s %12.1f %9.2f\n", "BM_Floor", floor, 1
        for (i = 1; i <= count; ++i) {
            if (order[i] != "BM_Floor" && order[i] in median) {
                printf "%-48s %12.1f %9.2f\n", order[i], median[order[i]], median[order[i]] / floor
            }
        }
        # The floor at 320 x 240 does the same work with the same code: where the two
        # part, one met a slow spell or slow addresses (BM_Floor has been seen at
        # 37 us beside its twin at 29), and every ratio above is off by as much.
        twin = median["BM_FloorScaled/4x3/scale:1/threads:1"]
        if (twin > 0 && (floor > 1.1 * twin || twin > 1.1 * floor)) {
            printf "warning: BM_Floor (%.1f us) and BM_FloorScaled/4x3/scale:1/threads:1 (%.1f us) " \
                "differ by more than 10%%: run again before reading the ratios\n", floor, twin > "/dev/stderr"
        }
    }' - "$results"
