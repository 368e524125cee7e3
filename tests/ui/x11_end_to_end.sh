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

# Waits for a visible window of the program with exactly this name and
# prints its id.
window_named() {
  x11_window "$app" --name "^$1\$"
}

# Prints "x y width height" of a window, position absolute.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Clicks at a point of the client area of a window.
click_at() {
  xdotool mousemove --sync --window "$1" "$2" "$3" && xdotool click 1
}

start() {
  LC_ALL=de_DE.UTF-8 "$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
  app=$!
  pids+=("$app")
  form=$(window_named Form1) || fail "no window Form1"
}

ended() { ! kill -0 "$app" 2>/dev/null; }

# Waits for the program to end and checks its status.
expect_exit_0() {
  local status=0
  x11_until ended || fail "$1: the program is still running"
  wait "$app" || status=$?
  [[ $status -eq 0 ]] || fail "$1: exit status $status"
  passed=$((passed + 1))
  echo "ok - $1: exit status 0"
}

passed=0

# --- the window, an error box, and "Ende"
start
# The window fits itself to the frame once the window manager has drawn it.
framed() {
  read -r fx fy fw fh <<<"$(geometry_of "$(x11_frame_of "$form")")"
  [[ "$fx $fy $fw $fh" == "192 114 721 482" ]]
}
x11_until framed || fail "frame at $fx,$fy size ${fw}x$fh, expected 192,114 721x482"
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
x11_until carries_icon || fail "Form1 carries no icon"
passed=$((passed + 1)); echo "ok - Form1 carries the program's icon"

# The clipboard's text as bytes, empty while nobody holds it.
clipboard() {
  xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null || true
}
# Puts the bytes on stdin on the clipboard. xclip holds it from a process
# of its own that it leaves behind, which may take the selection only after
# xclip has returned: this waits until the clipboard gives the bytes back.
to_clipboard() {
  cat >"$tmp/clipboard"
  xclip -selection clipboard -t UTF8_STRING -i "$tmp/clipboard"
  x11_until clipboard_holds "$tmp/clipboard" || fail "xclip does not hold the clipboard"
}
clipboard_holds() {  # file
  clipboard | cmp -s - "$1"
}
# Puts a text into a field through the clipboard, as a user pastes it.
paste_into() {  # x y (client coordinates of the field); the text on stdin
  to_clipboard
  click_at "$form" "$1" "$2"
  xdotool key ctrl+a ctrl+v
}
type_into() {  # x y text
  click_at "$form" "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 20 -- "$3"
}

# Whether the window with this id has the keyboard focus. The keys go to
# the window that has it, and the window manager gives it to a new window
# some time after the window is mapped.
focused() {  # window
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}
# What is copied from the program: a mark on the clipboard first, then the
# keys, then the wait until the program has replaced the mark. The program
# handles events in their order, so it has also handled every key and
# click sent before.
copy_from_program() {  # keys...
  local mark="nothing copied yet"
  printf '%s' "$mark" | to_clipboard
  xdotool key "$@"
  x11_until replaced_or_ended "$mark" && ! ended || return 1
  clipboard
}
replaced_or_ended() {  # mark
  [[ $(clipboard) != "$1" ]] || ended
}
# Waits until the program has handled every key and click sent so far, by
# copying E_v1's text, which is never empty where this is called; fails
# when the program ended instead.
program_caught_up() {  # name
  if ! { click_at "$form" 348 162 2>/dev/null && copy_from_program ctrl+a ctrl+c >/dev/null; }; then
    ended && fail "$1: the program ended"
    fail "$1: the program did not answer"
  fi
}

box_gone() {
  ! xdotool search --onlyvisible --name '^ueberholen$' >/dev/null 2>&1
}
# Waits for the error box, checks the text it holds (read back through the
# clipboard from its text, which Tab reaches from OK) and closes it with
# Return; then checks that the box has gone and the window has the focus
# again.
check_box() {  # name expected-text
  local box held
  box=$(window_named ueberholen) || fail "$1: no error box captioned ueberholen"
  x11_until focused "$box" || fail "$1: the error box never had the focus"
  held=$(copy_from_program Tab ctrl+a ctrl+c) || fail "$1: nothing copied from the box"
  [[ $held == "$2" ]] || fail "$1: the box holds '$held' (${#held} characters), expected '$2'"
  xdotool key Return
  x11_until box_gone || fail "$1: the box stayed open"
  x11_until focused "$form" || fail "$1: Form1 did not get the focus back"
  passed=$((passed + 1)); echo "ok - $1"
}

# A Space after the keys given must leave the program running: once it has
# handled the Space and the keys after it, it still runs.
still_running() {  # name
  program_caught_up "$1"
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
read -r cx cy _ <<<"$(geometry_of "$form")"
crop_e_t() { import -window root -crop "121x21+$((cx + 288))+$((cy + 312))" "$1"; }
# Pixels that differ between two pictures of E_t.
differ() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}
# Whether E_t now looks as in the picture given (same: 0 pixels differ).
e_t_shows() {  # picture same|other
  crop_e_t "$tmp/e_t-now.png"
  local pixels
  pixels=$(differ "$tmp/e_t-now.png" "$1")
  if [[ $2 == same ]]; then [[ $pixels == 0 ]]; else [[ $pixels =~ ^[1-9][0-9]*$ ]]; fi
}
# E_t is empty here, "Neue Werte" having been pressed; the written time is
# the first picture that differs.
program_caught_up "E_t empty before Rechnen"
crop_e_t "$tmp/e_t-empty.png"
click_at "$form" 141 388
x11_until e_t_shows "$tmp/e_t-empty.png" other || fail "no time written into E_t"
cp "$tmp/e_t-now.png" "$tmp/e_t-written.png"
click_at "$form" 348 322          # into E_t
xdotool key Home
program_caught_up "Home in E_t"    # the focus away again, into E_v1
x11_until e_t_shows "$tmp/e_t-written.png" same ||
  fail "the time -1,26663739519795E17 does not show its beginning" \
    "($(differ "$tmp/e_t-now.png" "$tmp/e_t-written.png") pixels differ)"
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
