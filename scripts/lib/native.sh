#!/usr/bin/env bash
# Sourced by the scripts that build the program on this machine: its build
# tree, configured with the preset "run" (CMakePresets.json).
set -euo pipefail

# native_configure ROOT BUILD [CMAKE_OPTION...]: configures BUILD for the
# program, its tests and benchmarks. A new BUILD is RelWithDebInfo, with
# Debian's hardening flags as every native build; an existing one keeps the
# choices made for it before. The options given are applied on top.
native_configure() {
  local root=$1 build=$2
  shift 2
  cmake -S "$root" --preset run -B "$build" "$@"
}
