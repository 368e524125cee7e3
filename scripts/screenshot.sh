#!/usr/bin/env bash
# Takes a screenshot of the real window, window manager frame included: builds
# ueberholen if needed, starts it on a private Xvfb display under openbox,
# waits for the window "Form1" and writes it as a PNG.
#   scripts/screenshot.sh [OUT.png]        default: docs/screenshot.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
build="$root/build"

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target ueberholen

tmp=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display of our own; Xvfb writes its number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" \
  </dev/null >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
[[ -s $tmp/display ]] || { cat "$tmp/xvfb.log" >&2; echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

openbox --sm-disable </dev/null >"$tmp/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$build/ueberholen" </dev/null >"$tmp/ueberholen.log" 2>&1 &
pids+=($!)
client=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
sleep 1  # let the window manager settle and the window paint
# The frame is the client's ancestor just below the root window.
frame=$client
while :; do
  parent=$(xwininfo -children -id "$frame" | awk '/Parent window id:/ {print $4}')
  root_id=$(xwininfo -children -id "$frame" | awk '/Root window id:/ {print $4}')
  [[ $parent == "$root_id" ]] && break
  frame=$parent
done
mkdir -p "$(dirname "$out")"
import -window "$frame" "$out"
echo "screenshot: $out ($(identify -format '%wx%h' "$out"))"
