#!/usr/bin/env bash
# Builds the libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, the library instrumented too) and fuzzes the
# number texts and the calculation for a bounded time; on x86 Linux each
# result is also compared with the x87 unit's and glibc's strtold's. Texts
# may be long enough to fill a field (the seeds hold some of 12,000 and
# 32,000 digits).
# Exits non-zero on a finding; the reproducer is left in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]        default 30
set -euo pipefail
seconds=${1:-30}
if [[ ! $seconds =~ ^[0-9]+$ ]] || (( seconds == 0 )); then
  echo "usage: $0 [SECONDS]   (a positive whole number, default 30)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

for tool in clang-14 clang++-14; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "fuzz: $tool is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done

(cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc)")

# libFuzzer adds what it finds to the first corpus directory: a copy, so that
# the seeds in the repository stay as they are.
corpus="$build/corpus-run"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
cp "$root/fuzz/corpus/"* "$corpus/"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
"$build/fuzz/fuzz_number_text" \
  -max_total_time="$seconds" -max_len=33000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/" \
  "$corpus" </dev/null || status=$?
if (( status != 0 )); then
  echo "fuzz: finding (exit status $status); reproducer(s):" >&2
  ls -1 "$findings" >&2 || true
  echo "fuzz: replay with $build/fuzz/fuzz_number_text <file>" >&2
  exit 1
fi
echo "fuzz: no findings in ${seconds}s"
