#!/usr/bin/env bash
# Builds ueberholen and the benchmarks (built, not run) and runs every test:
# the tests of the calculation and the window, a short soak of the window
# on Wayland (scripts/soak.sh), the same calculation tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer and with the
# portable 128-bit products (the path of compilers without a 128-bit type),
# the calculation's tests cross-built for aarch64, i686, s390x and Windows
# x64 and run emulated, a bounded fuzzing run, and the web edition: the
# calculation's tests compiled to WebAssembly under node and the page in
# Chromium and Firefox ESR.
#   scripts/test.sh
# Each build tree is a preset of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"

jobs=$(nproc)
build="$root/build"
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"
# A few runs of the Wayland test and the program side by side: none may hang.
"$root/scripts/soak.sh" 20 4 || [[ $? -eq 77 ]]

# The sanitized build takes the portable products, so that both paths run
# on x86-64: the build above and the fuzzer use the 128-bit type.
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

"$root/scripts/cross-test.sh"
"$root/scripts/fuzz.sh" 30

# The web edition: the calculation's tests compiled to WebAssembly and run
# under node (the same golden hash), then the page in Chromium and Firefox
# ESR, the differential against the native build above included. npm ci
# stops on a package that does not run on this node (tests/web/.npmrc).
web="$root/build-web"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
# The page under Orca runs after the others rather than beside their
# browsers: beside them Chromium's accessibility events came so late that
# Orca did not present the error box.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error &&
  export UEBERHOLEN_SITE="$web/site" UEBERHOLEN_NATIVE_FIELD_SETS="$build/tests/web/web_field_sets" &&
  node --test $(ls ./*.test.js | grep -vx './screen_reader.test.js') &&
  node --test ./screen_reader.test.js)
# Lighthouse's mobile audit of the served site, in its own npm folder so
# that it runs alone: its performance score counts the page's main-thread
# time, which the page tests' browsers running beside it would inflate.
(cd "$root/tests/lighthouse" && npm ci --engine-strict --no-audit --no-fund --loglevel=error &&
  UEBERHOLEN_SITE="$web/site" node --test)
