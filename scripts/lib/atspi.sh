#!/usr/bin/env bash
# Sourced by the scripts and tests that reach the program through the
# accessibility bus: a private D-Bus session with the accessibility bus on
# it. Like the functions of x11.sh, these append what they start to the
# caller's array `pids`; D-Bus starts more services of its own, so
# everything started here carries a mark, and atspi_sweep ends whatever
# still carries it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"  # x11_started

# atspi_session DIR: starts the session bus and the accessibility bus
# launcher, waits until the launcher serves the accessibility bus, exports
# DBUS_SESSION_BUS_ADDRESS and the mark; logs in DIR.
atspi_session() {
  local dir=$1 bus launcher
  export UEBERHOLEN_ATSPI_RUN=$dir
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" \
    </dev/null >"$dir/dbus.log" 2>&1 &
  bus=$!
  pids+=("$bus")
  if ! x11_started "$bus" test -s "$dir/bus"; then
    echo "the session bus did not start" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
  export DBUS_SESSION_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately </dev/null >"$dir/at-spi.log" 2>&1 &
  launcher=$!
  pids+=("$launcher")
  # A client asking for the accessibility bus before the launcher has its
  # name would have the session bus start a second launcher.
  if ! x11_started "$launcher" atspi_bus_served; then
    echo "the accessibility bus launcher did not start" >&2
    return 1
  fi
}

atspi_bus_served() {
  [[ $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null) == *'boolean true'* ]]
}

# atspi_sweep: ends every process that still carries the mark of this
# session (the services D-Bus started, and what they started).
atspi_sweep() {
  [[ -n ${UEBERHOLEN_ATSPI_RUN:-} ]] || return 0
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$$" ]] && continue
    # grep reads the whole environment: with -q it could stop early, and
    # under pipefail tr's broken pipe would then fail the test.
    if tr '\0' '\n' 2>/dev/null <"$environ" | grep -xF "UEBERHOLEN_ATSPI_RUN=$UEBERHOLEN_ATSPI_RUN" >/dev/null; then
      kill "$pid" 2>/dev/null || true
    fi
  done
}
