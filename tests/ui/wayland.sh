#!/usr/bin/env bash
# Form1 on Wayland: a private headless weston, a Wayland session for the
# toolkit to find (no X display, no platform named). Runs the window's
# Wayland test and the accessibility test there, then the real program, and
# finds the window's client area, exactly as the test drew it, in a
# screenshot of the compositor. Exits 77 (skipped) without weston or the
# toolkit's Wayland plugin.
#   wayland.sh path/to/ueberholen path/to/ui_wayland_test path/to/ui_accessibility_test
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/weston.sh"
if missing=$(weston_missing); then
  echo "SKIP: $missing"
  exit 77
fi
exe=$(realpath "$1")
wayland_test=$(realpath "$2")
accessibility_test=$(realpath "$3")

# The scratch directory and the ending of what is started, as for X.
source "$(dirname "$0")/../../scripts/lib/x11.sh"
x11_session
fail() { x11_fail "$@"; }

weston_session "$tmp" || fail "no compositor"
export LC_ALL=de_DE.UTF-8
passed=0

UEBERHOLEN_GRAB="$tmp/client.png" "$wayland_test" >"$tmp/wayland_test.log" 2>&1 ||
  fail "ui_wayland_test"
passed=$((passed + 1)); echo "ok - platform, size, buttons, error box and Ende on Wayland"
# Without input devices no window gets the keyboard focus: the keyboard
# case is left to the other platforms.
"$accessibility_test" fieldNames noticeReadable identity >"$tmp/accessibility_test.log" 2>&1 ||
  fail "ui_accessibility_test"
passed=$((passed + 1)); echo "ok - accessible names on Wayland"

# The real program, and the compositor's picture of it.
"$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
app=$!
pids+=("$app")
sleep 2
kill -0 "$app" 2>/dev/null || fail "ueberholen ended on Wayland"
(cd "$tmp" && weston-screenshooter) >"$tmp/screenshooter.log" 2>&1 || fail "no screenshot"
shot=$(ls "$tmp"/wayland-screenshot-*.png | head -n1)
# A corner of the title "Überholvorgang" locates the client area; then all
# of it must match pixel for pixel.
patch_x=228 patch_y=6
convert "$tmp/client.png" -crop "32x32+$patch_x+$patch_y" +repage "$tmp/patch.png"
found=$(compare -metric AE -subimage-search "$shot" "$tmp/patch.png" null: 2>&1 || true)
[[ $found =~ ^0\ @\ ([0-9]+),([0-9]+)$ ]] || fail "the window is not in the screenshot ($found)"
x=$((BASH_REMATCH[1] - patch_x)) y=$((BASH_REMATCH[2] - patch_y))
size=$(identify -format '%wx%h' "$tmp/client.png")
convert "$shot" -crop "$size+$x+$y" +repage "$tmp/shown.png"
differ=$(compare -metric AE "$tmp/client.png" "$tmp/shown.png" null: 2>&1 || true)
[[ $differ == 0 ]] || fail "the client area at $x,$y differs in $differ pixels"
passed=$((passed + 1)); echo "ok - the screenshot shows the client area ($size at $x,$y)"

echo "$passed passed, 0 failed"
