#!/usr/bin/env bash
# Builds the calculation benchmark (Release) and runs it with repetitions,
# then prints the median time of one exact calculation over the naive
# (strtod/snprintf) one and over the standard (from_chars/to_chars) one,
# for the start values and for a set that exchanges, and each extended
# primitive beside its x87 instruction.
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

for case in ("start", "exchange"):
    exact = median[f"BM_Exact/{case}"]
    naive = median[f"BM_Naive/{case}"]
    standard = median[f"BM_Standard/{case}"]
    print(f"{case}: exact {exact:.1f} ns, naive {naive:.1f} ns, standard {standard:.1f} ns")
    print(f"  ratio exact/naive = {exact / naive:.2f}, exact/standard = {exact / standard:.2f}")
for op in ("Add", "Multiply", "Divide", "DivideByConstant", "Store"):
    line = f"{op}: {median[f'BM_{op}']:.2f} ns"
    x87 = "BM_DivideX87" if op == "DivideByConstant" else f"BM_{op}X87"
    if x87 in median:
        line += f" (x87 {median[x87]:.2f} ns)"
    print(line)
print(f"LeadingDigits: {median['BM_LeadingDigits']:.2f} ns")
PY
