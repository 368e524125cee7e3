#!/usr/bin/env bash
# Renders the program's SVG icon to the PNG sizes the window carries (the
# window manager and task bar take their icon from the window; decoding a
# PNG costs start-up far less than loading the SVG renderer).
#   scripts/render-icons.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/packaging/org.ueberholen.Ueberholen.svg"
for size in 16 32 64; do
  convert -background none -density 600 "$svg" -resize "${size}x${size}" \
    -define png:exclude-chunks=date,time -strip "$root/ui/icons/icon-$size.png"
done
