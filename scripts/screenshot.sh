#!/usr/bin/env bash
# Takes a screenshot of the real window, window manager frame included: builds
# ueberholen if needed, starts it on a private Xvfb display under openbox,
# waits for the window "Form1" and writes it as a PNG.
#   scripts/screenshot.sh [OUT.png]        default: docs/screenshot.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
build="$root/build"

source "$root/scripts/lib/native.sh"
[[ -f $build/build.ninja ]] || native_configure "$root" "$build"
cmake --build "$build" --target ueberholen

source "$root/scripts/lib/x11.sh"
x11_session

x11_display "$tmp"
x11_window_manager "$tmp"

QT_QPA_PLATFORM=xcb "$build/ueberholen" </dev/null >"$tmp/ueberholen.log" 2>&1 &
pids+=($!)
client=$(x11_window "${pids[-1]}" --name '^Form1$')
sleep 1  # let the window manager settle and the window paint
frame=$(x11_frame_of "$client")
mkdir -p "$(dirname "$out")"
import -window "$frame" "$out"
echo "screenshot: $out ($(identify -format '%wx%h' "$out"))"
