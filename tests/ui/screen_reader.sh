#!/usr/bin/env bash
# The real program under the Orca screen reader, as a blind user meets it:
# a private Xvfb display with openbox, a private D-Bus session with the
# accessibility bus, speech-dispatcher speaking through espeak-ng into
# ALSA's null device, keys pressed with xdotool. What Orca hands to speech
# is read from its debug output; each check is on the speech after one key.
# The window: every field's caption and its whole value on Tab, empty or
# holding a result; Ctrl+Right to the end of a value, and Ctrl+Left in a
# blank field, with the window answering the next keys; both results with their
# captions after Enter on "Rechnen", Enter on "Neue Werte"; after an
# exchange the four new values with their captions before the
# results; the notice after "Rechnen" with equal speeds, and the error
# box's message as the box appears. Every step waits for Orca to have taken
# each key and for the speech it checks, up to a ceiling sized for a
# heavily loaded machine. The
# web page in Chromium (--web): the error box's title and message spoken
# once as it appears, and "Neue Werte" spoken once Enter has closed it. Exits
# 77 (skipped) where Orca cannot run: a package missing, another Orca
# running for this user, or another run of this script holding the turn
# for four minutes.
#   screen_reader.sh path/to/ueberholen
#   screen_reader.sh --web path/to/site       CHROMIUM: the browser to use
set -euo pipefail
# Orca runs once per user, and of two started together one ends at once:
# the runs of this script (the window's and the page's, from any build
# tree) take turns, each under a lock that its children do not hold.
if [[ -z ${UEBERHOLEN_ORCA_TURN:-} ]]; then
  export UEBERHOLEN_ORCA_TURN=1
  exec flock -E 77 -w 240 -o "${TMPDIR:-/tmp}/ueberholen-orca-$(id -u).lock" "$0" "$@"
fi
if [[ ${1:-} == --web ]]; then
  site=$(realpath "$2")
  exe=
else
  exe=$(realpath "$1")
  site=
fi

tools=(orca speech-dispatcher espeak-ng dbus-daemon xdotool Xvfb openbox)
[[ -n $site ]] && tools+=("${CHROMIUM:-chromium}" python3)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
bus_launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x $bus_launcher ]]; then
  echo "SKIP: $bus_launcher is missing (Debian package at-spi2-core)"
  exit 77
fi
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "SKIP: another Orca runs for this user, and Orca runs once per user"
  exit 77
fi

source "$(dirname "$0")/../../scripts/lib/x11.sh"
x11_session
fail() { x11_fail "$@"; }

source "$(dirname "$0")/../../scripts/lib/atspi.sh"
trap 'x11_stop; atspi_sweep; rm -rf "$tmp"' EXIT

export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SPEECHD_ADDRESS

x11_display "$tmp" || fail "no X display"
x11_window_manager "$tmp" || fail "no window manager"

atspi_session "$tmp" || fail "no accessibility bus"

# speech-dispatcher with espeak-ng only, its sound into ALSA's null device.
mkdir -p "$tmp/speechd/modules"
cat >"$tmp/speechd/speechd.conf" <<'EOF'
LogLevel 1
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "de"
EOF
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$tmp/speechd/modules/" 2>/dev/null || true
export SPEECHD_ADDRESS="unix_socket:$tmp/speechd.sock"
speech-dispatcher --run-single --timeout 0 --config-dir "$tmp/speechd" \
  --communication-method unix_socket --socket-path "$tmp/speechd.sock" \
  --log-dir "$tmp/speechd" --pid-file "$tmp/speechd/pid" </dev/null >"$tmp/speechd.log" 2>&1 &
pids+=($!)
for _ in $(seq 1200); do [[ -S $tmp/speechd.sock ]] && break; sleep 0.1; done
[[ -S $tmp/speechd.sock ]] || fail "speech-dispatcher did not start"

# Orca with its debug messages at the level of what it speaks, on stderr,
# which Python writes line by line (Orca's own debug file would be written
# only when Orca ends). Debian's Python, for Debian's Orca.
/usr/bin/python3 -c '
import runpy, sys
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
sys.argv = ["orca"]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' </dev/null >"$tmp/orca-stdout.log" 2>"$tmp/orca.out" &
pids+=($!)
for _ in $(seq 1200); do grep -q 'SPEECH OUTPUT' "$tmp/orca.out" && break; sleep 0.1; done
grep -q 'SPEECH OUTPUT' "$tmp/orca.out" || {
  cp "$tmp/orca.out" "$tmp/orca.log"
  fail "Orca did not speak"
}

# The speech since line $mark of Orca's output, one utterance a line,
# without the bidi isolates around the user's text.
mark=0
speech_since_mark() {
  tail -n +"$((mark + 1))" "$tmp/orca.out" | sed -n "s/^.*SPEECH OUTPUT: '\\(.*\\)'.*$/\\1/p" |
    sed 's/\xe2\x81\xa8//g; s/\xe2\x81\xa9//g'
}
# The number of key releases Orca has taken in so far.
keys_taken() {
  grep -c '^^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT' "$tmp/orca.out" || true
}
# Presses KEYS (xdotool key names, such as Tab or shift+Tab) and waits until
# Orca has taken each key's release, the modifiers' included. With $held
# set (a key name), that key is held down around them, as a user holds
# Control for Ctrl+Right until Orca has spoken.
key_taken() {
  local before want key plus
  before=$(keys_taken)
  want=0
  for key in "$@"; do
    plus=${key//[^+]/}
    want=$((want + 1 + ${#plus}))
  done
  if [[ -n ${held:-} ]]; then
    xdotool keydown "$held" key "$@"
  else
    xdotool key --clearmodifiers "$@"
  fi
  for _ in $(seq 1200); do
    (($(keys_taken) >= before + want)) && break
    sleep 0.1
  done
  [[ -n ${held:-} ]] && xdotool keyup "$held"
  (($(keys_taken) >= before + want)) || fail "Orca did not take the keys $*"
}
# Presses KEYS (xdotool key names) and waits for Orca to speak every one of
# the TEXTS after it, each somewhere in one utterance.
#   expect_after KEYS WHAT TEXT...
expect_after() {
  local keys=$1
  shift
  mark=$(wc -l <"$tmp/orca.out")
  key_taken $keys
  expect_spoken "$@"
}
# Waits for Orca to speak every one of the TEXTS since line $mark of its
# output, each somewhere in one utterance.
#   expect_spoken WHAT TEXT...
expect_spoken() {
  local what=$1 text missing speech
  shift
  for _ in $(seq 600); do
    missing=
    speech=$(speech_since_mark)
    for text in "$@"; do [[ $speech == *"$text"* ]] || missing=$text; done
    [[ -z $missing ]] && break
    sleep 0.1
  done
  if [[ -n $missing ]]; then
    { echo "speech for $what:"; speech_since_mark; } >"$tmp/speech.log"
    mark=0
    { echo "all speech:"; speech_since_mark; } >"$tmp/speech-all.log"
    fail "$what: not spoken: $missing"
  fi
  passed=$((passed + 1))
  echo "ok - $what"
}
# Presses keys whose speech is not checked, once Orca has taken them.
press() {
  key_taken "$@"
}
# Types TEXT into the focused field, once Orca has taken each character.
type_text() {
  local before
  before=$(keys_taken)
  xdotool type --delay 50 "$1"
  for _ in $(seq 1200); do
    (($(keys_taken) >= before + ${#1})) && return 0
    sleep 0.1
  done
  fail "Orca did not take the typed $1"
}
passed=0

# Waits, up to the ceiling, for Orca to present a focus since line $mark:
# an utterance other than a key's echo ("tab ").
focus_spoken() {
  for _ in $(seq 1200); do
    speech_since_mark | grep -qv ' $' && return 0
    sleep 0.1
  done
}
# Counts the utterances since line $mark that hold TEXT.
#   spoken_count TEXT
spoken_count() {
  speech_since_mark | grep -cF -- "$1" || true
}

# The page from the project's static server, in a Chromium app window of
# its own profile (no first-run dialogs, no translation offer).
web_page() {
  python3 -u "$(dirname "$0")/../../web/static_server.py" "$site" 0 \
    </dev/null >"$tmp/server.out" 2>"$tmp/server.log" &
  pids+=($!)
  for _ in $(seq 1200); do grep -q ' port ' "$tmp/server.out" && break; sleep 0.1; done
  local port
  port=$(sed -n 's/^Serving HTTP on 127.0.0.1 port \([0-9]*\) .*/\1/p' "$tmp/server.out")
  [[ -n $port ]] || fail "the static server did not start"
  mkdir -p "$tmp/chromium/Default"
  echo '{"translate":{"enabled":false}}' >"$tmp/chromium/Default/Preferences"
  # --no-sandbox: the tests run as root in CI; --test-type keeps the
  # warning bar about it, which would take the focus, away.
  LANGUAGE=de LC_ALL=de_DE.UTF-8 "${CHROMIUM:-chromium}" --user-data-dir="$tmp/chromium" \
    --no-sandbox --test-type --no-first-run --disable-gpu --disable-background-networking \
    --disable-component-update --disable-sync --disable-features=Translate \
    --force-renderer-accessibility --lang=de-DE --app="http://127.0.0.1:$port/" \
    </dev/null >"$tmp/chromium.log" 2>&1 &
  pids+=($!)
  local form
  form=$(x11_window "" --name '^Form1$') || fail "no window Form1"

  # To E_v1: the page shows its form, and focuses E_v1, once it has
  # started. Should the window take the keyboard only after that, the
  # focus in its frame, Tab goes on until Orca presents E_v1, each Tab once
  # Orca has presented where the one before went.
  local name1="Geschwindigkeit in km / h : Fahrzeug 1, langsamer"
  mark=0
  for _ in $(seq 1200); do
    [[ $(spoken_count "$name1 entry") -gt 0 ]] && break
    sleep 0.1
  done
  for _ in $(seq 9); do
    [[ $(spoken_count "$name1 entry") -gt 0 ]] && break
    mark=$(wc -l <"$tmp/orca.out")
    key_taken Tab
    focus_spoken
  done
  [[ $(spoken_count "$name1 entry") -gt 0 ]] || fail "E_v1 never had the focus"

  press ctrl+a
  type_text abc
  press Tab Tab Tab
  expect_after Tab "Rechnen on Tab" "Rechnen"

  # The box: its title and message together as it appears, and once only:
  # Orca speaks in the order of the events, so a second time would come
  # before what it speaks for the focus going back as the box closes.
  local message="'abc' ist kein gültiger Gleitkommawert."
  local opened
  opened=$(wc -l <"$tmp/orca.out")
  expect_after space "the error box's title and message as it appears" "ueberholen $message"
  expect_after Return "Neue Werte after Enter on the box" "Neue Werte"
  mark=$opened
  local count
  count=$(spoken_count "$message")
  if [[ $count -ne 1 ]]; then
    { echo "speech after space:"; speech_since_mark; } >"$tmp/speech.log"
    fail "the error box's message spoken $count times"
  fi
  passed=$((passed + 1))
  echo "ok - the error box's message spoken once"
}

# The window, started in German.
desktop() {
  LC_ALL=de_DE.UTF-8 "$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
  app=$!
  pids+=("$app")
  form=$(x11_window "$app" --name '^Form1$') || fail "no window Form1"
  local name_v1="Geschwindigkeit in km / h : Fahrzeug 1, langsamer"
  local name_v2="Geschwindigkeit in km / h : Fahrzeug 2, schneller"
  local name_l1="Fahrzeuglänge in m : Fahrzeug 1, langsamer"
  local name_l2="Fahrzeuglänge in m : Fahrzeug 2, schneller"
  for _ in $(seq 1200); do
    speech_since_mark | grep -qF "$name_v1" && break
    sleep 0.1
  done
  speech_since_mark | grep -qF "$name_v1" || fail "Orca did not present Form1 with the focus on E_v1"
  passed=$((passed + 1)); echo "ok - Form1 presented, the focus on E_v1"

  # Around the tab order once, from E_v1, where the focus starts: each
  # value whole, with the selection Tab makes (the toolkit's attribute
  # runs had it heard as "10", "1").
  expect_after Tab "E_v2 on Tab, its value whole" "$name_v2" "105 selected."
  expect_after Tab "E_L1 on Tab, its value whole" "$name_l1" "15 selected."
  expect_after Tab "E_L2 on Tab, its value whole" "$name_l2" "15 selected."
  expect_after Tab "Rechnen on Tab" "Rechnen"
  expect_after Tab "Ende on Tab" "Ende"
  expect_after Tab "caption of E_w on Tab" "Überholweg in m :"
  expect_after Tab "caption of E_t on Tab" "Überholzeit in s :"
  expect_after Tab "E_v1 on Tab, its value whole" "$name_v1" "100 selected."

  # Ctrl+Right to the end of the value: the word is spoken, and the window
  # answers the next key (the toolkit's lookup of the word at the end never
  # returned, and the window froze).
  press Home
  held=Control_L expect_after Right "the word at Ctrl+Right to the end of E_v1" "100"
  expect_after Tab "E_v2 on Tab after Ctrl+Right" "$name_v2" "105 selected."

  # Enter on "Rechnen": both results, then the result fields on Tab with
  # their values whole.
  press Tab Tab
  expect_after Tab "Rechnen on Tab" "Rechnen"
  expect_after Return "both results after Enter on Rechnen" \
    "Überholweg in m : 2782,50" "Überholzeit in s : 95,40"
  press Tab
  expect_after Tab "E_w on Tab, the result whole" "Überholweg in m :" "2782,50 selected."
  expect_after Tab "E_t on Tab, the result whole" "Überholzeit in s :" "95,40 selected."
  press shift+Tab shift+Tab shift+Tab    # back on "Neue Werte"
  expect_after Return "Rechnen after Enter on Neue Werte" "Rechnen push button"

  # An exchange: the four new values with their captions, then the results.
  press shift+Tab shift+Tab shift+Tab
  expect_after shift+Tab "E_v1 on shift+Tab" "$name_v1"
  press ctrl+a
  type_text 150
  expect_after Tab "E_v2 on Tab" "$name_v2"
  press ctrl+a
  type_text 105
  press Tab Tab
  expect_after Tab "Rechnen on Tab" "Rechnen"
  expect_after Return "the exchanged values and both results after Rechnen" \
    "$name_v1 105, $name_v2 150, $name_l1 15, $name_l2 15, Überholweg in m : 525,00, Überholzeit in s : 12,60"

  # Equal speeds: the notice after Space on "Rechnen".
  expect_after space "Rechnen after Space on Neue Werte" "Rechnen push button"
  press shift+Tab shift+Tab
  expect_after shift+Tab "E_v2 on shift+Tab" "$name_v2"
  press ctrl+a
  type_text 100
  press Tab Tab
  expect_after Tab "Rechnen on Tab" "Rechnen"
  expect_after space "the notice after Rechnen" "Kein Überholen möglich !"

  # Neue Werte leaves " " in the result fields, which hold no word:
  # Ctrl+Left from its end there, and the window answers the next key.
  expect_after space "Rechnen after Space on Neue Werte" "Rechnen push button"
  press Tab
  expect_after Tab "caption of E_w on Tab, blank" "Überholweg in m :"
  press End
  held=Control_L press Left
  expect_after Tab "E_t on Tab after Ctrl+Left in a blank field" "Überholzeit in s :"

  # A text that is no number: the box's message as the box appears.
  expect_after Tab "E_v1 on Tab" "$name_v1"
  press ctrl+a
  type_text abc
  press Tab Tab Tab
  expect_after Tab "Rechnen on Tab" "Rechnen"
  expect_after space "the error box's message as it appears" "'abc' ist kein gültiger Gleitkommawert."

  # OK, then "Neue Werte" and "Ende": the program ends with status 0.
  expect_after Return "Neue Werte after OK" "Neue Werte"
  expect_after space "Rechnen after Space on Neue Werte" "Rechnen push button"
  press Tab
  xdotool key --clearmodifiers space
  for _ in $(seq 1200); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the program is still running after Ende"
  status=0
  wait "$app" || status=$?
  [[ $status -eq 0 ]] || fail "exit status $status after Ende"
  passed=$((passed + 1)); echo "ok - Ende by keyboard: exit status 0"
}

if [[ -n $site ]]; then web_page; else desktop; fi
echo "$passed passed, 0 failed"
