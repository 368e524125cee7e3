#!/usr/bin/env bash
# Runs the window's Wayland test and the real program on Wayland many times,
# several at a time, with the processors kept busy beside them, and counts
# the runs that do not end. Each run of the program is worked through the
# accessibility bus (scripts/lib/press_buttons.py: an error box, a
# calculation, "Ende"). A run that has not ended 300 seconds after it
# started counts as hung: its threads' stacks go to the report (with gdb)
# and it is killed. A run takes a few seconds; the ceiling is for a machine
# whose processors are all taken besides the soak's own. Exits 1 when any
# run hung or failed.
#   scripts/soak.sh [RUNS [AT_A_TIME [LOAD]]]    (defaults 1000, 8, nproc/2)
# RUNS of each, AT_A_TIME of each at once, LOAD busy processes; the
# build in build/ (scripts/test.sh makes it). Exits 77 without weston or the
# toolkit's Wayland plugin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000}
at_a_time=${2:-8}
load=${3:-$(($(nproc) / 2))}
exe="$root/build/ueberholen"
wayland_test="$root/build/tests/ui/ui_wayland_test"
for file in "$exe" "$wayland_test"; do
  [[ -x $file ]] || { echo "soak: $file is missing (build first)" >&2; exit 1; }
done
source "$root/scripts/lib/weston.sh"
if missing=$(weston_missing); then
  echo "SKIP: $missing"
  exit 77
fi

source "$root/scripts/lib/x11.sh"
source "$root/scripts/lib/atspi.sh"
x11_session
report="$tmp/report"
mkdir "$report"
trap 'x11_stop; atspi_sweep; rm -rf "$tmp"' EXIT

export HOME="$tmp/home"
mkdir "$HOME"
unset DBUS_SESSION_BUS_ADDRESS
weston_session "$tmp" || { cat "$tmp/weston.log" >&2; exit 1; }
atspi_session "$tmp"
# The program reports to the accessibility bus without a screen reader.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

for _ in $(seq "$load"); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done

# run_one KIND N: one run of the Wayland test or of the program; prints
# "KIND N ended STATUS", "KIND N failed STATUS" or "KIND N hung".
run_one() {
  local kind=$1 n=$2 log="$report/$1-$2.log" pid driver= status=0
  if [[ $kind == test ]]; then
    LC_ALL=de_DE.UTF-8 "$wayland_test" >"$log" 2>&1 &
    pid=$!
  else
    LC_ALL=de_DE.UTF-8 "$exe" >"$log" 2>&1 &
    pid=$!
    /usr/bin/python3 "$root/scripts/lib/press_buttons.py" "$pid" >>"$log" 2>&1 &
    driver=$!
  fi
  local deadline=$((SECONDS + 300))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    if command -v gdb >/dev/null; then
      gdb -p "$pid" -batch -ex 'thread apply all bt' >"$report/$kind-$n.stacks" 2>&1 || true
    fi
    kill -9 "$pid" 2>/dev/null || true
    [[ -n $driver ]] && kill "$driver" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "$kind $n hung"
    return
  fi
  wait "$pid" || status=$?
  if [[ -n $driver ]] && ! wait "$driver" && [[ $status == 0 ]]; then
    status="(press_buttons.py failed)"
  fi
  if [[ $status == 0 ]]; then
    echo "$kind $n ended 0"
    rm -f "$log"
  else
    echo "$kind $n failed $status"
  fi
}
export -f run_one
export exe wayland_test report root

start=$(date +%s)
for n in $(seq "$runs"); do echo "test $n"; echo "program $n"; done |
  xargs -P "$((2 * at_a_time))" -L 1 bash -c 'run_one "$0" "$1"' >"$tmp/results"
seconds=$(($(date +%s) - start))

status=0
for kind in test program; do
  ended=$(grep -c "^$kind .* ended 0$" "$tmp/results" || true)
  hung=$(grep -c "^$kind .* hung$" "$tmp/results" || true)
  failed=$(grep -c "^$kind .* failed" "$tmp/results" || true)
  name=$([[ $kind == test ]] && echo "ui_wayland_test" || echo "ueberholen")
  echo "$name: $runs runs, $at_a_time at a time, $load busy processes: $ended ended, $hung hung, $failed failed"
  ((hung + failed == 0)) || status=1
done
echo "$((2 * runs)) runs in $seconds s"
if ((status != 0)); then
  grep -v ' ended 0$' "$tmp/results" >&2
  for file in "$report"/*; do echo "--- $file" >&2; tail -n 60 "$file" >&2; done
fi
exit "$status"
