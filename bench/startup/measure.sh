#!/usr/bin/env bash
# Start-up of ueberholen against the toolkit's floor (startup_reference: one
# QLabel with one line of text). Each program runs N times, all of them in
# turn, on a private Xvfb display without a window manager; startup_probe
# times each from its start until its window is mapped and reads its peak
# memory 500 ms later. Prints the medians, each program's ratio to the
# reference and, with more than one program, each one's ratio to the first
# (for a before/after comparison in one run). Nothing here checks a limit.
#   bench/startup/measure.sh [N [PROGRAM...]]   default N = 21, PROGRAM the
#                                                build's ueberholen
#   BUILD=DIR selects the build directory (default build/), configured as
#   the preset native.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-21}
build=${BUILD:-$root/build}

cmake -S "$root" --preset native -B "$build" >/dev/null
cmake --build "$build" --target ueberholen startup_reference startup_probe >/dev/null
probe="$build/bench/startup/startup_probe"
reference="$build/bench/startup/startup_reference"
if (($# > 1)); then
  programs=("${@:2}")
else
  programs=("$build/ueberholen")
fi

source "$root/scripts/lib/x11.sh"
x11_session
x11_display "$tmp"
export QT_QPA_PLATFORM=xcb

# One warm-up run each fills the file system cache and the font cache.
for program in "${programs[@]}" "$reference"; do "$probe" 500 "$program" >/dev/null 2>&1; done
for ((i = 0; i < runs; i++)); do
  for p in "${!programs[@]}"; do
    "$probe" 500 "${programs[p]}" >>"$tmp/program$p" 2>>"$tmp/stderr"
  done
  "$probe" 500 "$reference" >>"$tmp/reference" 2>>"$tmp/stderr"
done

median() {  # field file
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
r_ms=$(median map_ms "$tmp/reference"); r_kb=$(median maxrss_kb "$tmp/reference")
printf '%-10s %9s %15s %16s %16s %16s\n' program "map (ms)" "peak RSS (KiB)" \
  "map / reference" "RSS / reference" "map / program 1"
first_ms=$(median map_ms "$tmp/program0")
for p in "${!programs[@]}"; do
  ms=$(median map_ms "$tmp/program$p"); kb=$(median maxrss_kb "$tmp/program$p")
  awk -v n=$((p + 1)) -v ms="$ms" -v kb="$kb" -v r="$r_ms" -v rkb="$r_kb" -v f="$first_ms" \
    'BEGIN {printf "%-10s %9s %15s %16.3f %16.3f %16.3f\n", n, ms, kb, ms / r, kb / rkb, ms / f}'
done
printf '%-10s %9s %15s\n' reference "$r_ms" "$r_kb"
for p in "${!programs[@]}"; do echo "program $((p + 1)): ${programs[p]}"; done
echo "medians of $runs runs each"
