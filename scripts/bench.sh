#!/usr/bin/env bash
# Builds the calculation benchmark (Release) and runs it with repetitions,
# then prints the median time of one exact calculation over the naive one:
#   ratio exact/naive = X.XX
# for the start values (and, on a second line, for a set that exchanges).
#   scripts/bench.sh [extra Google Benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DUEBERHOLEN_BUILD_UI=OFF -DUEBERHOLEN_BUILD_TESTS=OFF -DUEBERHOLEN_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)" --target pipeline_bench

json="$build/pipeline_bench.json"
"$build/bench/pipeline_bench" \
  --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@" </dev/null

python3 - "$json" <<'PY'
import json, sys

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
median = {r["run_name"]: r["cpu_time"] for r in runs
          if r.get("aggregate_name") == "median"}

def ratio(case):
    exact, naive = median[f"BM_Exact/{case}"], median[f"BM_Naive/{case}"]
    return exact / naive, exact, naive

r, exact, naive = ratio("start")
print(f"median exact {exact:.1f} ns, naive {naive:.1f} ns (start values)")
print(f"ratio exact/naive = {r:.2f}")
r, exact, naive = ratio("exchange")
print(f"ratio exact/naive (exchange) = {r:.2f}  [exact {exact:.1f} ns, naive {naive:.1f} ns]")
PY
