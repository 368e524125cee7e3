#!/usr/bin/env bash
# Sourced by the packaging checks: a scratch directory that goes away at the
# end, and a count of failed checks that becomes the exit status. A check
# that starts processes defines on_exit to end them.
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ueberholen-packaging.XXXXXX")
failures=0
finish() {
  local status=$?
  if declare -F on_exit >/dev/null; then on_exit; fi
  rm -rf "$scratch"
  if ((status == 0 && failures > 0)); then status=1; fi
  exit "$status"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
  if [[ $2 != "$3" ]]; then
    fail "$1: got '$2', expected '$3'"
  fi
}

# expect_files WHAT DIR EXPECTED_LIST: the regular files and links under DIR,
# relative to it and sorted, are exactly the lines of EXPECTED_LIST.
expect_files() {
  local what=$1 dir=$2 expected=$3 actual
  actual=$(cd "$dir" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  expected=$(LC_ALL=C sort <<<"$expected")
  if [[ $actual != "$expected" ]]; then
    fail "$what: the files differ from the expected ones (- expected, + found):"
    diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | sed 's/^</  -/; s/^>/  +/' >&2 || true
  fi
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}
