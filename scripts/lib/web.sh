#!/usr/bin/env bash
# Sourced by the scripts that build the web edition: its build tree,
# configured with Emscripten through the preset "web" (CMakePresets.json).
set -euo pipefail

# web_configure ROOT BUILD: configures BUILD for the site and the
# calculation's tests, which CTest runs under node.
web_configure() {
  cmake -S "$1" --preset web -B "$2" >/dev/null
}
