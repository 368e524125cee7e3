#!/usr/bin/env bash
# Installs the Debian package on a fresh, minimal Debian 12 (debootstrap,
# in a scratch directory) with apt-get, recommended packages left out, and
# starts the installed program there in an X display: it must show its
# window and still run after two seconds without printing anything. Then
# purges the package again and checks that it leaves no file behind.
# Needs root and the network; takes a few minutes. Not run by the tests.
#   scripts/check-deb-install.sh [PACKAGE.deb]
# Without an argument, builds build/ and makes the package with CPack.
# The Debian 12 comes from the mirror this machine's apt uses for bookworm;
# DEBIAN_MIRROR chooses another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/x11.sh"

die() { echo "check-deb-install: $*" >&2; exit 1; }

# The mirror of this machine's apt sources that has the suite SUITE: the
# first of the URIs of a deb822 stanza in sources.list.d/*.sources with that
# suite, or else the first "deb" line of sources.list with it. Only what
# debootstrap can fetch from counts (http, https, file).
apt_mirror() {
  local suite=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v suite="$suite" '
      function stanza_end() {
        if (enabled && types ~ / deb / && suites ~ " " suite " " && uri != "") { print uri; found = 1; exit }
        types = suites = uri = ""; enabled = 1
      }
      BEGIN { enabled = 1 }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { stanza_end(); next }
      /^[^[:space:]]/ { key = tolower($1); sub(/^[^[:space:]]+/, "") }
      key == "types:" { for (i = 1; i <= NF; i++) types = types " " $i " " }
      key == "suites:" { for (i = 1; i <= NF; i++) suites = suites " " $i " " }
      key == "uris:" { for (i = 1; i <= NF && uri == ""; i++) if ($i ~ /^(https?|file):/) uri = $i }
      key == "enabled:" { enabled = tolower($1) != "no" }
      END { if (!found) stanza_end() }
    ' "$file" | grep . && return 0
  done
  [[ -f /etc/apt/sources.list ]] &&
    awk -v suite="$suite" '
      $1 == "deb" { sub(/\[[^]]*\]/, ""); if ($3 == suite && $2 ~ /^(https?|file):/) { print $2; exit } }
    ' /etc/apt/sources.list | grep .
}
if [[ -n ${DEBIAN_MIRROR-} ]]; then
  mirror=$DEBIAN_MIRROR
else
  mirror=$(apt_mirror bookworm) ||
    die "no apt source of this machine has bookworm; set DEBIAN_MIRROR to a Debian mirror"
fi

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, chroot)"
for tool in debootstrap Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap xvfb xdotool x11-utils)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ueberholen-deb-install.XXXXXX")
system=$tmp/system
pids=()
cleanup() {
  x11_stop
  if mountpoint -q "$system/proc" 2>/dev/null; then umount "$system/proc"; fi
  # Never delete through a mount that is still there.
  if findmnt -rn -o TARGET | grep -q "^$system/"; then
    echo "check-deb-install: left $tmp in place, something is still mounted in it" >&2
  else
    rm -rf --one-file-system "$tmp"
  fi
}
trap cleanup EXIT

if [[ $# -ge 1 ]]; then
  deb=$(realpath "$1")
else
  build=$root/build
  source "$root/scripts/lib/native.sh"
  [[ -f $build/build.ninja ]] || native_configure "$root" "$build"
  cmake --build "$build" --target ueberholen
  (cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
  deb=$(ls "$tmp"/package/ueberholen_*.deb)
fi
[[ -f $deb ]] || die "no package at $deb"
name=$(basename "$deb")
# The files the package installs, which the purge must take away again.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
((${#files[@]} > 0)) || die "$name holds no files"
echo "check-deb-install: $name on a fresh Debian 12 from $mirror"

echo "check-deb-install: debootstrap (minbase) ..."
debootstrap --variant=minbase bookworm "$system" "$mirror" >"$tmp/debootstrap.log" 2>&1 ||
  { tail -n 20 "$tmp/debootstrap.log" >&2; die "debootstrap failed"; }
mount -t proc proc "$system/proc"
in_system() { chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$deb" "$system/tmp/$name"
in_system apt-get update -q >/dev/null
echo "check-deb-install: apt-get install --no-install-recommends ./$name"
in_system apt-get install -y -q --no-install-recommends "/tmp/$name" </dev/null >"$tmp/apt.log" 2>&1 ||
  { cat "$tmp/apt.log" >&2; die "apt-get install failed"; }
grep -E '^(Setting up|Processing triggers)' "$tmp/apt.log" | sed 's/^/  /' | tail -n 5
in_system dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Version}\n' ueberholen

# The window's font, as fontconfig in that system resolves it.
font=$(in_system fc-match -f '%{family[0]}' 'Liberation Sans')
[[ $font == "Liberation Sans" ]] || die "fontconfig there offers '$font' for Liberation Sans"

# An X display on this machine; the program in the fresh system reaches it
# through the display's abstract socket, which a chroot shares.
x11_display "$tmp" || die "no X display"

mkdir -m 700 "$system/tmp/runtime"
chroot "$system" /usr/bin/env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=xcb /usr/bin/ueberholen \
  </dev/null >"$tmp/program.log" 2>&1 &
program=$!
pids+=("$program")
window=$(x11_window "$program" --pid "$program") || true
sleep 2
if ! kill -0 "$program" 2>/dev/null; then
  cat "$tmp/program.log" >&2
  die "the installed program ended within two seconds"
fi
[[ -n $window ]] || die "the installed program showed no window"
[[ ! -s $tmp/program.log ]] || { cat "$tmp/program.log" >&2; die "the installed program printed messages"; }
echo "check-deb-install: /usr/bin/ueberholen runs, window $(xprop -id "$window" WM_NAME WM_CLASS | tr '\n' ' ')"
kill "$program"
wait "$program" 2>/dev/null || true

echo "check-deb-install: apt-get purge ueberholen"
in_system apt-get purge -y -q ueberholen </dev/null >"$tmp/purge.log" 2>&1 ||
  { cat "$tmp/purge.log" >&2; die "apt-get purge failed"; }
left=$(in_system dpkg-query -L ueberholen 2>/dev/null || true)
[[ -z $left ]] || die "dpkg still lists files of ueberholen: $left"
for path in "${files[@]}"; do
  [[ ! -e $system/$path ]] || die "/$path is still there after the purge"
done
echo "check-deb-install: passed"
