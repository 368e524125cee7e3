#!/usr/bin/env bash
# Where the real program's window stands on a 1366 x 768 screen (a private
# Xvfb display with openbox) at the scale factors 1, 1.5 and 2: at its
# designed place 192,114 where it fits there, else moved inside the screen
# as far as its size allows, its top-left corner first, so that at scale 2
# (1442 x 964 device pixels) the Fahrzeug 2 column, "Ende" and the buttons
# start on screen.
#   placement.sh path/to/ueberholen
set -euo pipefail
exe=$(realpath "$1")

source "$(dirname "$0")/../../scripts/lib/x11.sh"
x11_session
fail() { x11_fail "$@"; }

# A display of this size of its own, started as x11_display starts its
# own: Xvfb writes its number to fd 3 once it listens; -noreset, as the
# check that it answers is its first client, and a server resetting after
# its last client refuses the next.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$tmp/display" \
  </dev/null >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
has_number() { [[ -s $tmp/display ]]; }
x11_until has_number || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
answers() { xdpyinfo >/dev/null 2>&1; }
x11_until answers || fail "Xvfb on $DISPLAY does not answer"
unset QT_QPA_PLATFORM XAUTHORITY WAYLAND_DISPLAY
x11_window_manager "$tmp" || fail "no window manager"

# Prints "x y width height" of a window, position absolute.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

passed=0
# placed SCALE CHECK: starts the program at QT_SCALE_FACTOR=SCALE, waits
# until its frame has taken the outer size the window fits itself to, and
# evaluates CHECK (an arithmetic test on fx fy fw fh, the frame in device
# pixels).
placed() {
  local scale=$1 check=$2 app form fx fy fw fh
  QT_SCALE_FACTOR=$scale LC_ALL=de_DE.UTF-8 "$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
  app=$!
  pids+=("$app")
  form=$(x11_window "$app" --name '^Form1$') || fail "scale $scale: no window Form1"
  # The outer size is 721 x 482 at scale 1: its device size at this scale,
  # give or take the rounding of the frame.
  local want_w want_h
  want_w=$(awk -v s="$scale" 'BEGIN {printf "%d", 721 * s}')
  want_h=$(awk -v s="$scale" 'BEGIN {printf "%d", 482 * s}')
  fitted() {
    read -r fx fy fw fh <<<"$(geometry_of "$(x11_frame_of "$form")")"
    ((fw >= want_w - 2 && fw <= want_w + 2 && fh >= want_h - 2 && fh <= want_h + 2))
  }
  x11_until fitted || true
  (($check)) || fail "scale $scale: frame at $fx,$fy size ${fw}x$fh, expected $check"
  passed=$((passed + 1))
  echo "ok - scale $scale: frame at $fx,$fy size ${fw}x$fh"
  kill "$app"
  wait "$app" 2>/dev/null || true
}

# Fits at its place: unchanged.
placed 1 'fx == 192 && fy == 114 && fw == 721 && fh == 482'
# 1366 x 768 is 911 x 512 at 1.5: moved left and up just far enough, its
# right and bottom edges on the screen's (give or take the rounding).
placed 1.5 'fx + fw >= 1364 && fx + fw <= 1366 && fy + fh >= 766 && fy + fh <= 768'
# Larger than the screen at 2: its top-left corner in the screen's (give
# or take the rounding of the frame's one device pixel).
placed 2 'fx <= 1 && fy <= 1'

echo "$passed passed, 0 failed"
