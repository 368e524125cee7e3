#!/usr/bin/env bash
# Installs the Debian 12 packages that a task of ueberholen needs, and only
# those that are not installed yet.
#   scripts/setup.sh [GROUP...]     as root, or through sudo
# Groups (none given: test, which holds the others):
#   run    building and running the window (scripts/run.sh)
#   web    building and serving the web edition (scripts/web.sh)
#   test   everything scripts/test.sh builds and runs
set -euo pipefail

run_packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libx11-dev
  # build: dpkg-buildflags, for Debian's hardening flags
  dpkg-dev
  # run: the stand-in for "MS Sans Serif" (either package; the tests try both)
  fonts-liberation2 fonts-liberation
  # run: the toolkit's own translations (context menus in German)
  qt6-translations-l10n
)

# the web edition: its compiler (which brings Debian's node), brotli for
# the site's compressed copies, the static server, and ImageMagick's
# convert for the site's PNG icons
web_packages=(cmake ninja-build emscripten brotli python3 imagemagick)

test_packages=(
  "${run_packages[@]}" "${web_packages[@]}"
  # tests, benchmark, fuzzing
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  clang-14 libclang-rt-14-dev
  # the calculation's tests cross-built for other machines and run emulated
  g++-aarch64-linux-gnu g++-i686-linux-gnu g++-s390x-linux-gnu
  g++-mingw-w64-x86-64-posix qemu-user wine wine64
  # tests in a real X window and under Wayland, and the screenshot
  xvfb xauth xdotool xclip openbox x11-utils imagemagick weston qt6-wayland
  # the window under the Orca screen reader, speaking into ALSA's null device
  orca at-spi2-core dbus-daemon speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # packaging checks, and the fresh Debian 12 of scripts/check-deb-install.sh
  desktop-file-utils appstream libxml2-utils dpkg-dev file debootstrap
  # the package against Debian's standards, and two builds of it compared
  lintian devscripts diffoscope-minimal
  # the page's tests: a browser of each engine
  chromium firefox-esr
)
# node and npm for the page's tests, Debian's only where the machine has
# none (its npm conflicts with a node installed otherwise)
command -v node >/dev/null 2>&1 || test_packages+=(nodejs npm)

[[ $# -eq 0 ]] && set -- test
packages=()
for group in "$@"; do
  case $group in
    run) packages+=("${run_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    *)
      echo "setup: no group '$group' (run, web or test)" >&2
      exit 2
      ;;
  esac
done

missing=()
declare -A seen=()
for p in "${packages[@]}"; do
  [[ -n ${seen[$p]:-} ]] && continue
  seen[$p]=1
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ $status == ii* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "setup: these packages are missing and installing them needs root:" >&2
    echo "  su -c '$(cd "$(dirname "$0")" && pwd)/setup.sh $*'" >&2
    exit 1
  fi
else
  sudo=()
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}" </dev/null
