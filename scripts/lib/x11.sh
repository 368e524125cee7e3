#!/usr/bin/env bash
# Sourced by the scripts and tests that run the real program in a real X
# window: a private Xvfb display, openbox to draw the frames, and the frame
# around a window. Each function appends what it starts to the caller's
# array `pids`, which the caller ends (newest first) when it is done.
set -euo pipefail

# x11_session: a scratch directory $tmp for the logs, and an EXIT trap that
# ends everything in `pids` and removes the directory.
x11_session() {
  tmp=$(mktemp -d)
  pids=()
  trap 'x11_stop; rm -rf "$tmp"' EXIT
}

# x11_fail MESSAGE...: says what failed, shows the logs in $tmp that are not
# empty, and exits with status 1.
x11_fail() {
  echo "FAIL: $*" >&2
  for log in "$tmp"/*.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# x11_display DIR: starts Xvfb on a free display and exports DISPLAY; the
# server's log is DIR/xvfb.log.
x11_display() {
  local dir=$1
  # Xvfb writes its display number to fd 3 once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" \
    </dev/null >"$dir/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -s $dir/display ]] && break; sleep 0.1; done
  if [[ ! -s $dir/display ]]; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# x11_window_manager DIR: starts openbox on DISPLAY and waits until it
# manages the screen; its log is DIR/openbox.log.
x11_window_manager() {
  openbox --sm-disable </dev/null >"$1/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

# x11_frame_of WINDOW: prints the id of the frame the window manager put
# around WINDOW, its ancestor just below the root window (WINDOW itself when
# it has no frame).
x11_frame_of() {
  local window=$1 parent root_id
  while :; do
    parent=$(xwininfo -children -id "$window" | awk '/Parent window id:/ {print $4}')
    root_id=$(xwininfo -children -id "$window" | awk '/Root window id:/ {print $4}')
    [[ $parent == "$root_id" ]] && break
    window=$parent
  done
  echo "$window"
}

# x11_stop: ends everything in `pids`, newest first, and waits for it.
x11_stop() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
