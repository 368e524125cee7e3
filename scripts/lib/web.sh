#!/usr/bin/env bash
# Sourced by scripts/web.sh and scripts/test.sh: the web edition's build
# tree, configured with Emscripten.
set -euo pipefail

# web_configure ROOT BUILD: configures BUILD for the site and the
# calculation's tests, which CTest runs under node.
web_configure() {
  emcmake cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DUEBERHOLEN_BUILD_UI=OFF -DUEBERHOLEN_BUILD_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
}
