// The rows the fixture's hints may name.
#include <benchmark/benchmark.h>

void BM_Kept(benchmark::State& state) { for (auto _ : state) {} }
void BM_Case(benchmark::State& state, int) { for (auto _ : state) {} }

BENCHMARK(BM_Kept);
BENCHMARK_CAPTURE(BM_Case, start, 1);
