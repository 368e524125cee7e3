#!/usr/bin/env bash
# Builds the web edition into build-web/site/, a static folder any web
# server can serve, and serves it on http://127.0.0.1:PORT/ (8080 unless
# given; 0 picks a free one) until stopped (Ctrl+C). Also builds build-web/single/ueberholen.html, one
# file that works when opened from file://. Installs only what building and
# serving the page needs (scripts/setup.sh web).
#   scripts/web.sh [--port N]   build and serve
#   scripts/web.sh --build      build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/web.sh [--port N] | --build"

port=8080 build_only=
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build_only=1 ;;
    --port)
      [[ $# -ge 2 ]] || { echo "web.sh: --port needs a number; $usage" >&2; exit 2; }
      port=$2
      shift
      ;;
    --port=*) port=${1#--port=} ;;
    *) echo "web.sh: unknown argument '$1'; $usage" >&2; exit 2 ;;
  esac
  shift
done
if [[ ! $port =~ ^[0-9]+$ ]] || ((10#$port > 65535)); then
  echo "web.sh: the port must be a number from 0 to 65535, not '$port'" >&2
  exit 2
fi

"$root/scripts/setup.sh" web
build="$root/build-web"
(cd "$root" && cmake --preset web >/dev/null && cmake --build --preset site -j "$(nproc)")

[[ -n $build_only ]] && exit 0
exec python3 "$root/web/static_server.py" "$build/site" "$((10#$port))"
