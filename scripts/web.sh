#!/usr/bin/env bash
# Builds the web edition into build-web/site/, a static folder any web
# server can serve, and serves it on http://127.0.0.1:8080/ until stopped.
# Also builds build-web/single/ueberholen.html, one file that works when
# opened from file://.
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

source "$root/scripts/lib/web.sh"
build="$root/build-web"
web_configure "$root" "$build"
cmake --build "$build" -j "$(nproc)" --target web_site web_single

[[ ${1:-} == --build ]] && exit 0
echo "web: http://127.0.0.1:8080/ (Ctrl+C stops)" >&2
exec python3 "$root/web/static_server.py" "$build/site" 8080
