#!/usr/bin/env bash
# Builds ueberholen (with Debian's hardening flags, as the package) and
# starts it.
#   scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
(cd "$root" && cmake --preset run && cmake --build --preset run -j "$(nproc)")
exec "$root/build/ueberholen"
