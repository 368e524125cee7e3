#!/usr/bin/env bash
# Starts the program in a private X display and checks that its window's
# WM_CLASS is the StartupWMClass of the desktop entry, by which an X11
# desktop matches the window to the entry (its name and icon in the task
# bar, launch feedback that ends when the window shows).
#   check-window-class.sh PROGRAM DESKTOP_FILE
set -euo pipefail
source "$(dirname "$0")/common.sh"
program=$1 desktop=$2

wanted=$(desktop_value "$desktop" StartupWMClass)
[[ -n $wanted ]] || fail "$desktop has no StartupWMClass"

source "$(dirname "$0")/../../scripts/lib/x11.sh"
pids=()
on_exit() { x11_stop; }

x11_display "$scratch" || exit 1

QT_QPA_PLATFORM=xcb "$program" </dev/null >"$scratch/program.log" 2>&1 &
pids+=($!)
if ! window=$(x11_window "${pids[-1]}" --pid "${pids[-1]}"); then
  cat "$scratch/program.log" >&2
  echo "no window of $program appeared" >&2
  exit 1
fi

# WM_CLASS(STRING) = "instance", "class"; desktops match StartupWMClass
# against the class first.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
expect_equal "WM_CLASS class of the window" "$class" "$wanted"
