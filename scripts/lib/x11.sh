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

# The longest any of these functions waits for an event of the display (the
# server answering, a window manager taking the screen, a window mapped).
# On an idle machine each comes within a second or two; the ceiling is for
# a machine with every processor taken, where each can take many times that.
x11_limit=120

# x11_display DIR [WIDTHxHEIGHT]: starts Xvfb on a free display with one
# screen of that size (1024x768 if none is given), waits until it answers
# and exports DISPLAY; the server's log is DIR/xvfb.log.
x11_display() {
  local dir=$1 size=${2:-1024x768} server
  # Xvfb writes its display number to fd 3 once it listens. It takes the
  # first number whose sockets it can bind, and the abstract socket among
  # them is what makes the number its own: that name lives in the network
  # namespace, which a chroot or container often shares with the host while
  # its /tmp is its own, and clients try it before the socket in /tmp. So
  # the local transport stays on: without it (-nolisten local) Xvfb would
  # take a number whose abstract socket another server holds, and every
  # client would reach that server. Skipping such a number leaves "server
  # already running" in the log. -noreset: an X server resets when its last
  # client leaves, refusing clients meanwhile, and the first client here is
  # the check that it answers.
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" \
    </dev/null >"$dir/xvfb.log" 2>&1 &
  server=$!
  pids+=("$server")
  if ! x11_started "$server" x11_answers "$dir"; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start or does not answer" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# x11_answers DIR: whether the server that wrote its display number to
# DIR/display has done so and answers a client.
x11_answers() {
  [[ -s $1/display ]] && DISPLAY=":$(head -n 1 "$1/display")" xdpyinfo >/dev/null 2>&1
}

# x11_window_manager DIR: starts openbox on DISPLAY and waits until it
# manages the screen; its log is DIR/openbox.log.
x11_window_manager() {
  local manager
  openbox --sm-disable </dev/null >"$1/openbox.log" 2>&1 &
  manager=$!
  pids+=("$manager")
  x11_started "$manager" x11_managed || { echo "openbox did not start" >&2; return 1; }
}

# x11_managed: whether a window manager manages the screen of DISPLAY.
x11_managed() {
  [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]
}

# x11_window PID XDOTOOL_SEARCH_ARGUMENT...: waits until a visible (mapped)
# window matches the search (as `xdotool search --onlyvisible` takes it,
# say --name '^Form1$') and prints the id of the first. Fails with a
# message when process PID, the program that is to show it, ends first or
# after x11_limit seconds; an empty PID waits on no process.
x11_window() {
  local pid=$1 found deadline=$((SECONDS + x11_limit))
  shift
  while :; do
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null) || true
    if [[ -n $found ]]; then
      echo "${found%%$'\n'*}"
      return 0
    fi
    if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then
      echo "no window ($*): process $pid ended" >&2
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "no window ($*) after $x11_limit s; the windows on $DISPLAY:" >&2
      xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
      return 1
    fi
    sleep 0.1
  done
}

# x11_until COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails after x11_limit seconds.
x11_until() {
  local deadline=$((SECONDS + x11_limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# x11_started PID COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, for a server PID that is starting; fails when PID has ended
# first or after x11_limit seconds.
x11_started() {
  local pid=$1 deadline=$((SECONDS + x11_limit))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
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
