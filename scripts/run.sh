#!/usr/bin/env bash
# Builds ueberholen (with Debian's hardening flags, as the package) and
# starts it.
#   scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
source "$root/scripts/lib/native.sh"
native_configure "$root" "$root/build"
cmake --build "$root/build" -j "$(nproc)" --target ueberholen
exec "$root/build/ueberholen"
