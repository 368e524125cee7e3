#!/usr/bin/env bash
# Counts the instructions of one iteration of the pipeline benchmark's rows
# under callgrind, which counts the same on a loaded machine as on an idle
# one: the build of scripts/bench.sh (Release, -O2, no hardening) with gcc
# or clang, each row run alone, the instructions of the row's function
# and all it calls divided by the calls of the one library function each
# iteration makes once (twice for the two results and the standard
# reference's two texts). The counts move by an instruction or so between
# runs, as the benchmark's own setup, counted with them, falls on a varying
# number of iterations.
#   bench/count_instructions.sh [--compiler=gcc|clang] [ROW...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
compiler=gcc
if [[ ${1:-} == --compiler=* ]]; then
  compiler=${1#--compiler=}
  shift
fi
case $compiler in
  gcc) cxx=g++ ;;
  clang) cxx=clang++-14 ;;
  *) echo "usage: $0 [--compiler=gcc|clang] [ROW...]" >&2; exit 2 ;;
esac
rows=("$@")
if [[ ${#rows[@]} -eq 0 ]]; then
  rows=(BM_Exact/start BM_Exact/exchange BM_Standard/start BM_Standard/exchange
        BM_StageRead/start BM_StageOrder/exchange BM_StageCompute/start BM_StagePrint/start
        BM_LeadingDigits)
fi

# The tree of scripts/bench.sh's plain build, the preset bench-<compiler>.
build="$root/build-bench-$compiler"
(cd "$root" && cmake --preset "bench-$compiler" >/dev/null &&
  cmake --build --preset "bench-$compiler" -j 4 >/dev/null)

out=$(mktemp -d "${TMPDIR:-/tmp}/ueberholen-count.XXXXXX")
trap 'rm -rf "$out"' EXIT
echo "compiler $compiler ($("$cxx" --version | head -n 1)), instructions an iteration"
for row in "${rows[@]}"; do
  function=${row%%/*}
  # The function each iteration calls a known number of times.
  case $function in
    BM_Exact) counter='calc::calculate(' per=1 ;;
    BM_StageRead) counter='calc::readInput(' per=1 ;;
    BM_StageOrder) counter='calc::orderVehicles(' per=1 ;;
    BM_StageCompute) counter='calc::computeOvertaking(' per=1 ;;
    BM_StagePrint) counter='calc::formatFixed2' per=2 ;;
    BM_Standard) counter='std::to_chars(' per=2 ;;
    BM_LeadingDigits) counter='calc::detail::leadingDigitsStepwise' per=1 ;;
    *) echo "$row: no counted call known" >&2; exit 2 ;;
  esac
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    "$build/bench/pipeline_bench" "--benchmark_filter=^$row\$" --benchmark_min_time=0.05 \
    >/dev/null 2>&1 </dev/null
  python3 - "$out/callgrind.out" "$row" "$counter" "$per" <<'PY'
import re, sys

path, row, counter, per = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# The row's function, whatever the compiler inlined into it, is what
# Google Benchmark's library calls in the benchmark's program: the row's
# instructions are the inclusive cost of those calls.
names = {}
def name(kind, line):
    entry = re.match(kind + r"=\((\d+)\)(?: (.*))?", line)
    if entry.group(2):
        names[kind[-2:], entry.group(1)] = entry.group(2).strip()
    return names[kind[-2:], entry.group(1)]
caller_object = callee_object = callee = ""
calls = instructions = 0
from_library = False
with open(path) as f:
    for line in f:
        if line.startswith("ob="):
            caller_object = callee_object = name("ob", line)
        elif line.startswith("cob="):
            callee_object = name("cob", line)
        elif line.startswith("fn="):
            name("fn", line)
            callee_object = caller_object
        elif line.startswith("cfn="):
            callee = name("cfn", line)
        elif line.startswith("calls="):
            if callee.startswith(counter):
                calls += int(line.split()[0][len("calls="):])
            from_library = ("libbenchmark" in caller_object and
                            "pipeline_bench" in callee_object)
            callee_object = caller_object
        elif from_library:
            # The line after a call: its position, then its inclusive cost.
            instructions += int(line.split()[-1])
            from_library = False
if not calls or not instructions:
    sys.exit(f"{row}: no call of {counter} counted")
print(f"{row}: {instructions / (calls / per):.0f}")
PY
done
