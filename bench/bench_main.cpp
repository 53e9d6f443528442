#include <benchmark/benchmark.h>

// The one entry of the benchmark program; every other file here only registers its
// benchmarks.
BENCHMARK_MAIN();
