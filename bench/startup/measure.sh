#!/usr/bin/env bash
# Start-up of ueberholen against the toolkit's floor (startup_reference: one
# QLabel with one line of text). Both run N times, alternately, on a private
# Xvfb display without a window manager; startup_probe times each from its
# start until its window is mapped and reads its peak memory 500 ms later.
# Prints the medians and the ratios ueberholen / reference.
#   bench/startup/measure.sh [N]            default N = 21
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-21}
build="$root/build"

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target ueberholen startup_reference startup_probe >/dev/null
probe="$build/bench/startup/startup_probe"

source "$root/scripts/lib/x11.sh"
x11_session
x11_display "$tmp"
export QT_QPA_PLATFORM=xcb

# One warm-up run each fills the file system cache and the font cache.
"$probe" 500 "$build/ueberholen" >/dev/null 2>&1
"$probe" 500 "$build/bench/startup/startup_reference" >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
  "$probe" 500 "$build/ueberholen" >>"$tmp/ueberholen" 2>>"$tmp/stderr"
  "$probe" 500 "$build/bench/startup/startup_reference" >>"$tmp/reference" 2>>"$tmp/stderr"
done

median() {  # field file
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
u_ms=$(median map_ms "$tmp/ueberholen"); r_ms=$(median map_ms "$tmp/reference")
u_kb=$(median maxrss_kb "$tmp/ueberholen"); r_kb=$(median maxrss_kb "$tmp/reference")
printf '%-12s %10s %14s\n' program "map (ms)" "peak RSS (KiB)"
printf '%-12s %10s %14s\n' ueberholen "$u_ms" "$u_kb" reference "$r_ms" "$r_kb"
awk -v a="$u_ms" -v b="$r_ms" -v c="$u_kb" -v d="$r_kb" \
  'BEGIN {printf "ratio        %10.3f %14.3f   (limit 1.10)\n", a / b, c / d}'
echo "medians of $runs runs each"
