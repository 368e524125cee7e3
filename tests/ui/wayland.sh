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

# screenshot FILE: the compositor's picture of its output.
screenshot() {
  rm -f "$tmp"/wayland-screenshot-*.png
  (cd "$tmp" && weston-screenshooter) >"$tmp/screenshooter.log" 2>&1 || fail "no screenshot"
  local file
  file=$(ls "$tmp"/wayland-screenshot-*.png 2>/dev/null | head -n1) || true
  [[ -n $file ]] || fail "no screenshot"
  mv "$file" "$1"
}

# The real program, and the compositor's picture of it once that shows the
# client area as the test drew it. A corner of the title "Überholvorgang"
# locates the client area; then all of it must match pixel for pixel. The
# search is slow, so a picture the same as the one before is not searched
# again: it would fail as that one did.
screenshot "$tmp/previous.png"
unlike="the window is not in the screenshot"
"$exe" </dev/null >"$tmp/ueberholen.log" 2>&1 &
app=$!
pids+=("$app")
patch_x=228 patch_y=6
convert "$tmp/client.png" -crop "32x32+$patch_x+$patch_y" +repage "$tmp/patch.png"
size=$(identify -format '%wx%h' "$tmp/client.png")
shown() {
  kill -0 "$app" 2>/dev/null || fail "ueberholen ended on Wayland"
  local shot=$tmp/shot.png found differ
  screenshot "$shot"
  differ=$(compare -metric AE "$shot" "$tmp/previous.png" null: 2>&1 || true)
  [[ $differ != 0 ]] || return 1
  cp "$shot" "$tmp/previous.png"
  found=$(compare -metric AE -subimage-search "$shot" "$tmp/patch.png" null: 2>&1 || true)
  if [[ ! $found =~ ^0\ @\ ([0-9]+),([0-9]+)$ ]]; then
    unlike="the window is not in the screenshot ($found)"
    return 1
  fi
  x=$((BASH_REMATCH[1] - patch_x)) y=$((BASH_REMATCH[2] - patch_y))
  convert "$shot" -crop "$size+$x+$y" +repage "$tmp/shown.png"
  differ=$(compare -metric AE "$tmp/client.png" "$tmp/shown.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || { unlike="the client area at $x,$y differs in $differ pixels"; return 1; }
}
x11_until shown || fail "$unlike"
kill -0 "$app" 2>/dev/null || fail "ueberholen ended on Wayland"
passed=$((passed + 1)); echo "ok - the screenshot shows the client area ($size at $x,$y)"

echo "$passed passed, 0 failed"
