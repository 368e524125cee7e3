#!/usr/bin/env bash
# Builds ueberholen and runs every test: the tests of the calculation and
# the window, the same calculation tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the calculation's tests cross-built for
# aarch64, i686, s390x and Windows x64 and run emulated, and a bounded
# fuzzing run.
#   scripts/test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

sanitized="$root/build-sanitize"
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DUEBERHOLEN_SANITIZE=ON -DUEBERHOLEN_BUILD_UI=OFF -DUEBERHOLEN_BUILD_BENCH=OFF
cmake --build "$sanitized" -j "$jobs"
ctest --test-dir "$sanitized" --output-on-failure -j "$jobs"

"$root/scripts/cross-test.sh"
"$root/scripts/fuzz.sh" 30
