# Starts the program in a private X display and checks that its window's
# WM_CLASS is the StartupWMClass of the desktop entry, by which an X11
# desktop matches the window to the entry (its name and icon in the task
# bar, launch feedback that ends when the window shows).
#   check-window-class.sh PROGRAM DESKTOP_FILE
source "$(dirname "$0")/common.sh"
program=$1 desktop=$2

wanted=$(desktop_value "$desktop" StartupWMClass)
[[ -n $wanted ]] || fail "$desktop has no StartupWMClass"

pids=()
on_exit() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# Xvfb writes the display number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
  </dev/null >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

QT_QPA_PLATFORM=xcb "$program" </dev/null >"$scratch/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[-1]}" | head -n 1) || true
if [[ -z $window ]]; then
  cat "$scratch/program.log" >&2
  echo "no window of $program appeared" >&2
  exit 1
fi

# WM_CLASS(STRING) = "instance", "class"; desktops match StartupWMClass
# against the class first.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
expect_equal "WM_CLASS class of the window" "$class" "$wanted"
