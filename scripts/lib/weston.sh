#!/usr/bin/env bash
# Sourced by the scripts and tests that run the window on Wayland: a
# private headless weston without input devices, and a Wayland session for
# the toolkit to find (no X display, no platform named). Like the functions
# of x11.sh, weston_session appends what it starts to the caller's `pids`.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"  # x11_started

# weston_missing: says what is missing to run the window on Wayland (weston
# or the toolkit's Wayland plugin) and succeeds; fails when nothing is.
weston_missing() {
  if ! command -v weston >/dev/null; then
    echo "weston is not installed (Debian package weston)"
  elif ! dpkg-query -W -f '${Status}' qt6-wayland 2>/dev/null | grep -q 'ok installed'; then
    echo "the toolkit's Wayland plugin is not installed (Debian package qt6-wayland)"
  else
    return 1
  fi
}

# weston_session DIR: the compositor, its runtime directory DIR/runtime and
# its log DIR/weston.log. --debug lets weston-screenshooter take screenshots.
weston_session() {
  local dir=$1
  export XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=wayland-ueberholen XDG_SESSION_TYPE=wayland
  unset DISPLAY QT_QPA_PLATFORM
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 \
    --socket="$WAYLAND_DISPLAY" --debug </dev/null >"$dir/weston.log" 2>&1 &
  local compositor=$!
  pids+=("$compositor")
  if ! x11_started "$compositor" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"; then
    echo "weston did not start" >&2
    return 1
  fi
}
