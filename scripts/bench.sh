#!/usr/bin/env bash
# Builds the calculation benchmark (Release, -O2 as CMake's Release gives
# -O3: the flags are set here) with gcc or clang and runs it with
# repetitions, then prints the median time of one exact calculation against
# both references -- naive (strtod/snprintf) and standard
# (from_chars/to_chars), each printing only the two results -- for the start
# values and for a set that exchanges, the exchange also against a standard
# reference that writes its four texts back, the exact pipeline's stages,
# and each extended primitive beside its x87 instruction. The repetitions
# of all benchmarks are interleaved in random order, so that a passing load
# on the machine falls on all of them alike. Beside it, the pipeline built
# with Debian's hardening flags against its own references.
#   scripts/bench.sh [--compiler=gcc|clang] [extra Google Benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compiler=gcc
if [[ ${1:-} == --compiler=* ]]; then
  compiler=${1#--compiler=}
  shift
fi
case $compiler in
  gcc | clang) ;;
  *) echo "usage: $0 [--compiler=gcc|clang] [benchmark options...]" >&2; exit 2 ;;
esac
# The pipeline is built twice: plain, and with Debian's hardening flags
# (UEBERHOLEN_HARDENING, as the package and scripts/run.sh build it); each
# binary's times are compared with its own references, built alike. The two
# binaries run in turn, two repetitions at a time for five rounds, so that
# a change of load on the machine falls on both alike; the medians are of
# each benchmark's ten repetitions.
binaries=()
# Their build trees are the presets bench-<compiler>[-hardened].
for preset in "bench-$compiler" "bench-$compiler-hardened"; do
  (cd "$root" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j "$(nproc)" >/dev/null)
  binaries+=("$root/build-$preset/bench/pipeline_bench")
done

results=$(mktemp -d "${TMPDIR:-/tmp}/ueberholen-bench.XXXXXX")
trap 'rm -rf "$results"' EXIT
for round in 1 2 3 4 5; do
  for variant in 0 1; do
    echo "round $round of 5: ${binaries[variant]}" >&2
    "${binaries[variant]}" \
      --benchmark_repetitions=2 --benchmark_enable_random_interleaving=true \
      --benchmark_display_aggregates_only=true \
      --benchmark_out="$results/$variant-$round.json" --benchmark_out_format=json "$@" \
      </dev/null >/dev/null
  done
done

python3 - "$compiler" "$results" <<'PY'
import glob, json, statistics, sys

def medians(variant):
    times = {}
    for path in glob.glob(f"{sys.argv[2]}/{variant}-*.json"):
        with open(path) as f:
            for r in json.load(f)["benchmarks"]:
                if r.get("run_type") == "iteration":
                    times.setdefault(r["run_name"], []).append(r["cpu_time"])
    return {name: statistics.median(values) for name, values in times.items()}

median = medians(0)
hardened = medians(1)

print(f"compiler {sys.argv[1]}, medians")
for case in ("start", "exchange"):
    exact = median[f"BM_Exact/{case}"]
    naive = median[f"BM_Naive/{case}"]
    standard = median[f"BM_Standard/{case}"]
    print(f"{case}: exact {exact:.1f} ns, naive {naive:.1f} ns, standard {standard:.1f} ns")
    print(f"  ratio exact/standard = {exact / standard:.2f}, exact/naive = {exact / naive:.2f}")
written = median["BM_StandardWriteBack/exchange"]
print(f"exchange against a standard reference that also writes its texts back "
      f"({written:.1f} ns): {median['BM_Exact/exchange'] / written:.2f}")
for stage, case in (("Read", "start"), ("Order", "exchange"), ("Compute", "start"), ("Print", "start")):
    print(f"stage {stage} ({case}): {median[f'BM_Stage{stage}/{case}']:.1f} ns")
for op in ("Add", "Multiply", "Divide", "DivideByConstant", "Store"):
    line = f"{op}: {median[f'BM_{op}']:.2f} ns"
    x87 = "BM_DivideX87" if op == "DivideByConstant" else f"BM_{op}X87"
    if x87 in median:
        line += f" (x87 {median[x87]:.2f} ns)"
    print(line)
print(f"LeadingDigits: {median['BM_LeadingDigits']:.2f} ns")

print("hardened build (Debian's flags), against its own references:")
for case in ("start", "exchange"):
    exact = hardened[f"BM_Exact/{case}"]
    standard = hardened[f"BM_Standard/{case}"]
    print(f"  {case}: exact {exact:.1f} ns, standard {standard:.1f} ns, "
          f"ratio exact/standard = {exact / standard:.2f}; "
          f"exact hardened/plain = {exact / median[f'BM_Exact/{case}']:.2f}, "
          f"exact hardened/standard plain = {exact / median[f'BM_Standard/{case}']:.2f}")
PY
