#!/usr/bin/env bash
# Builds the calculation and its tests for other machines with Debian's
# cross compilers and runs them emulated: qemu-user for Linux on aarch64,
# i686 and s390x (big-endian), wine for Windows x64 (mingw-w64).
#   scripts/cross-test.sh [triple...]     default: all four
# Build trees go to build-cross/<triple>/, each the preset cross-<triple>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(aarch64-linux-gnu i686-linux-gnu s390x-linux-gnu x86_64-w64-mingw32)

# wine: a prefix of its own, no desktop integration, no .NET or browser
# engine to offer, no display, nothing on stderr but the program's own.
export WINEPREFIX="$root/build-cross/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$root/build-cross"
jobs=$(nproc)
failed=()
for triple in "${targets[@]}"; do
  build="$root/build-cross/$triple"
  echo "cross-test: $triple" >&2
  cmake --preset "cross-$triple" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; failed+=("$triple"); continue; }
  cmake --build --preset "cross-$triple" -j "$jobs" >"$build.build.log" 2>&1 ||
    { cat "$build.build.log" >&2; failed+=("$triple"); continue; }
  ctest --preset "cross-$triple" || failed+=("$triple")
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "cross-test: failed on ${failed[*]}" >&2
  exit 1
fi
echo "cross-test: passed on ${targets[*]}" >&2
