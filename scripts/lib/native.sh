#!/usr/bin/env bash
# Sourced by the scripts that build the program on this machine: its build
# tree, configured with CMake and Ninja.
set -euo pipefail

# native_configure ROOT BUILD [CMAKE_OPTION...]: configures BUILD for the
# program, its tests and benchmarks. A new BUILD is RelWithDebInfo, with
# Debian's hardening flags as every native build; an existing one keeps the
# choices made for it before. The options given are applied on top.
native_configure() {
  local root=$1 build=$2 new=()
  shift 2
  [[ -f $build/CMakeCache.txt ]] || new=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  cmake -S "$root" -B "$build" "${new[@]}" "$@"
}
