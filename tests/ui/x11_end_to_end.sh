#!/usr/bin/env bash
# The real program in a real X window: a private Xvfb display with openbox
# drawing the frames. The window "Form1" appears with its frame at 192,114
# and an outer size of 721 x 482; a text that is no number brings up the
# error box captioned "ueberholen", which OK dismisses; the window carries
# the program's icon; "Ende" ends the
# program with status 0; so does a close from the window manager.
#   x11_end_to_end.sh path/to/ueberholen
set -euo pipefail
exe=$(realpath "$1")

source "$(dirname "$0")/../../scripts/lib/x11.sh"
x11_session
fail() {
  echo "FAIL: $*" >&2
  for log in "$tmp"/*.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

x11_display "$tmp" || fail "no X display"
unset QT_QPA_PLATFORM XAUTHORITY
x11_window_manager "$tmp" || fail "no window manager"

# Waits for a visible window with exactly this name and prints its id.
window_named() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

# The frame around a client: its ancestor just below the root window.
frame_of() {
  local window=$1 parent root_id
  while :; do
    parent=$(xwininfo -children -id "$window" | awk '/Parent window id:/ {print $4}')
    root_id=$(xwininfo -children -id "$window" | awk '/Root window id:/ {print $4}')
    [[ $parent == "$root_id" ]] && break
    window=$parent
  done
  echo "$window"
}

# Prints "x y width height" of a window, position absolute.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Clicks at a point of the client area of a window.
click_at() {
  xdotool mousemove --sync --window "$1" "$2" "$3"
  xdotool click 1
}

start() {
  "$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
  app=$!
  pids+=("$app")
  form=$(window_named Form1) || true
  [[ -n $form ]] || fail "no window Form1"
}

# Waits for the program to end and checks its status.
expect_exit_0() {
  local status=0
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "$1: the program is still running"
  wait "$app" || status=$?
  [[ $status -eq 0 ]] || fail "$1: exit status $status"
  passed=$((passed + 1))
  echo "ok - $1: exit status 0"
}

passed=0

# --- the window, an error box, and "Ende"
start
# The window fits itself to the frame once the window manager has drawn it.
for _ in $(seq 100); do
  read -r fx fy fw fh <<<"$(geometry_of "$(frame_of "$form")")"
  [[ "$fx $fy $fw $fh" == "192 114 721 482" ]] && break
  sleep 0.1
done
[[ "$fx $fy $fw $fh" == "192 114 721 482" ]] ||
  fail "frame at $fx,$fy size ${fw}x$fh, expected 192,114 721x482"
passed=$((passed + 1)); echo "ok - Form1 framed at 192,114, 721 x 482"

# The icon the window manager and task bar show, carried by the window.
for _ in $(seq 50); do
  xprop -id "$form" _NET_WM_ICON | grep -q 'Icon (32 x 32)' && break
  sleep 0.1
done
xprop -id "$form" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "Form1 carries no icon"
passed=$((passed + 1)); echo "ok - Form1 carries the program's icon"

click_at "$form" 348 162          # into E_v1
xdotool key ctrl+a
xdotool type --delay 20 abc
click_at "$form" 141 388          # "Rechnen"
box=$(window_named ueberholen) || true
[[ -n $box ]] || fail "no error box captioned ueberholen"
passed=$((passed + 1)); echo "ok - error box captioned ueberholen"
xdotool key Return                # its OK button
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^ueberholen$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^ueberholen$' >/dev/null 2>&1 && fail "the error box stayed open"
passed=$((passed + 1)); echo "ok - OK closes the error box"
click_at "$form" 589 388          # "Ende"
expect_exit_0 "Ende"

# --- a close from the window manager (its Alt+F4 binding)
start
xdotool windowactivate --sync "$form"
xdotool key alt+F4
expect_exit_0 "close from the frame"

echo "$passed passed, 0 failed"
