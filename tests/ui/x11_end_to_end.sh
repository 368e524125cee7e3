#!/usr/bin/env bash
# The real program in a real X window: a private Xvfb display with openbox
# drawing the frames, German regional settings. The window "Form1" appears
# with its frame at 192,114 and an outer size of 721 x 482 and carries the
# program's icon; a text that is no number brings up the error box captioned
# "ueberholen", which OK dismisses. Space after "Rechnen" or after the box
# does not end the program; written results show their beginning; the box
# holds the user's text isolated, with its controls visible, and fits the
# screen for the longest text a field takes. "Ende" ends the program with
# status 0; so does a close from the window manager. Without a display the
# program says so in one line and ends with status 1.
#   x11_end_to_end.sh path/to/ueberholen
set -euo pipefail
exe=$(realpath "$1")

source "$(dirname "$0")/../../scripts/lib/x11.sh"
x11_session
fail() { x11_fail "$@"; }

x11_display "$tmp" || fail "no X display"
unset QT_QPA_PLATFORM XAUTHORITY
x11_window_manager "$tmp" || fail "no window manager"

# Waits for a visible window with exactly this name and prints its id.
window_named() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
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
  LC_ALL=de_DE.UTF-8 "$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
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
  read -r fx fy fw fh <<<"$(geometry_of "$(x11_frame_of "$form")")"
  [[ "$fx $fy $fw $fh" == "192 114 721 482" ]] && break
  sleep 0.1
done
[[ "$fx $fy $fw $fh" == "192 114 721 482" ]] ||
  fail "frame at $fx,$fy size ${fw}x$fh, expected 192,114 721x482"
passed=$((passed + 1)); echo "ok - Form1 framed at 192,114, 721 x 482"

# The icon the window manager and task bar show, carried by the window.
# The property is read whole before it is searched: grep -q would stop
# reading at the 32 x 32 icon and, under pipefail, the pipeline would fail
# whenever xprop was still writing the larger one.
carries_icon() {
  local icons
  icons=$(xprop -id "$form" _NET_WM_ICON) || return 1
  [[ $icons == *'Icon (32 x 32)'* ]]
}
for _ in $(seq 50); do
  carries_icon && break
  sleep 0.1
done
carries_icon || fail "Form1 carries no icon"
passed=$((passed + 1)); echo "ok - Form1 carries the program's icon"

# Puts a text into a field through the clipboard, as a user pastes it.
paste_into() {  # x y (client coordinates of the field); the text on stdin
  xclip -selection clipboard -t UTF8_STRING -i
  click_at "$form" "$1" "$2"
  xdotool key ctrl+a ctrl+v
}
type_into() {  # x y text
  click_at "$form" "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 20 -- "$3"
}

# Waits for the error box, checks the text it holds (read back through the
# clipboard from its text, which Tab reaches from OK) and closes it with
# Return; then checks that the program is still running.
check_box() {  # name expected-text
  local box held
  box=$(window_named ueberholen) || true
  [[ -n $box ]] || fail "$1: no error box captioned ueberholen"
  xdotool key Tab ctrl+a ctrl+c
  sleep 0.3
  held=$(xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null) || held=""
  [[ $held == "$2" ]] || fail "$1: the box holds '$held' (${#held} characters), expected '$2'"
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^ueberholen$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^ueberholen$' >/dev/null 2>&1 && fail "$1: the box stayed open"
  passed=$((passed + 1)); echo "ok - $1"
}

# A Space after the keys given must leave the program running.
still_running() {  # name
  sleep 1
  kill -0 "$app" 2>/dev/null || fail "$1: the program ended"
  passed=$((passed + 1)); echo "ok - $1: still running"
}

type_into 348 162 abc             # E_v1
click_at "$form" 141 388          # "Rechnen"
check_box "error box captioned ueberholen, OK closes it" \
  "'"$'\xe2\x81\xa8'"abc"$'\xe2\x81\xa9'"' ist kein gültiger Gleitkommawert."
# The focus is back on "Neue Werte", which took the place of "Rechnen".
xdotool key space
still_running "Space after the error box"
# Start, click "Rechnen", press Space: "Neue Werte" has the focus.
click_at "$form" 141 388
xdotool key space
still_running "click Rechnen, Space"

# A written result shows its beginning: the field looks as it does after
# Home, once the focus has left it.
type_into 348 162 100
type_into 540 162 100,00000000000003
type_into 348 218 -1000
type_into 540 218 0
click_at "$form" 141 388
read -r cx cy _ <<<"$(geometry_of "$form")"
crop_e_t() { import -window root -crop "121x21+$((cx + 288))+$((cy + 312))" "$1"; }
sleep 0.3
crop_e_t "$tmp/e_t-written.png"
click_at "$form" 348 322          # into E_t
xdotool key Home
click_at "$form" 348 162          # focus away again
sleep 0.3
crop_e_t "$tmp/e_t-home.png"
differ=$(compare -metric AE "$tmp/e_t-written.png" "$tmp/e_t-home.png" null: 2>&1) || true
[[ $differ == 0 ]] || fail "the time -1,26663739519795E17 does not show its beginning ($differ pixels differ)"
passed=$((passed + 1)); echo "ok - the written time shows its minus"
click_at "$form" 365 388          # "Neue Werte"

# The user's text can neither reorder nor cut the box's words.
fsi=$'\xe2\x81\xa8' pdi=$'\xe2\x81\xa9' rlo=$'\xe2\x80\xae' nul_picture=$'\xe2\x90\x80'
words="' ist kein gültiger Gleitkommawert."
printf 'שלום' | paste_into 348 162
click_at "$form" 141 388
check_box "Hebrew stands isolated" "'${fsi}שלום${pdi}$words"
click_at "$form" 365 388
printf '%s12' "$rlo" | paste_into 348 162
click_at "$form" 141 388
check_box "right-to-left override stands isolated" "'${fsi}${rlo}12${pdi}$words"
click_at "$form" 365 388
printf '7\0008' | paste_into 348 162
click_at "$form" 141 388
check_box "NUL shown, message whole" "'${fsi}7${nul_picture}8${pdi}$words"
click_at "$form" 365 388

# The box for the longest text a field takes fits the 1024 x 768 screen.
longest_box() {  # name text
  printf '%s' "$2" | paste_into 348 162
  click_at "$form" 141 388
  local box
  box=$(window_named ueberholen) || true
  [[ -n $box ]] || fail "$1: no error box"
  read -r bx by bw bh <<<"$(geometry_of "$(x11_frame_of "$box")")"
  ((bx >= 0 && by >= 0 && bx + bw <= 1024 && by + bh <= 768)) ||
    fail "$1: the box's frame at $bx,$by size ${bw}x$bh leaves the screen"
  passed=$((passed + 1)); echo "ok - $1: the box fits the screen (${bw}x$bh)"
  check_box "$1: the box holds all of it" "'${fsi}$2${pdi}$words"
  click_at "$form" 365 388
}
spaced=$(printf 'abc %.0s' $(seq 8192)); spaced=${spaced:0:32767}
longest_box "32767 characters with spaces" "$spaced"
longest_box "32767 characters without spaces" "$(printf '7%.0s' $(seq 32767))"

click_at "$form" 589 388          # "Ende"
expect_exit_0 "Ende"

# --- a close from the window manager (its Alt+F4 binding)
start
xdotool windowactivate --sync "$form"
xdotool key alt+F4
expect_exit_0 "close from the frame"

# --- no display: one line, status 1
no_display() {  # name expected-line env-arguments...
  local status=0 line
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${@:3}" "$exe" \
    </dev/null >"$tmp/no-display.out" 2>"$tmp/no-display.err" || status=$?
  line=$(cat "$tmp/no-display.err")
  [[ $status -eq 1 ]] || fail "$1: exit status $status"
  [[ $line == "$2" ]] || fail "$1: stderr '$line'"
  [[ ! -s $tmp/no-display.out ]] || fail "$1: wrote to stdout"
  passed=$((passed + 1)); echo "ok - $1: one line, exit status 1"
}
unset_all="QT_QPA_PLATFORM nicht gesetzt, XDG_SESSION_TYPE nicht gesetzt, WAYLAND_DISPLAY nicht gesetzt"
no_display "DISPLAY unset" \
  "ueberholen: Es ließ sich keine Anzeige öffnen ($unset_all, DISPLAY nicht gesetzt)."
no_display "DISPLAY wrong" \
  "ueberholen: Es ließ sich keine Anzeige öffnen ($unset_all, DISPLAY=\":4242\")." DISPLAY=:4242
no_display "DISPLAY with a control sequence, escaped" \
  "ueberholen: Es ließ sich keine Anzeige öffnen ($unset_all, DISPLAY=\"\\x1b[31m\")." \
  DISPLAY=$'\e[31m'

echo "$passed passed, 0 failed"
