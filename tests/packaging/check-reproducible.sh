#!/usr/bin/env bash
# Builds the same sources twice, in two folders of different names and one
# after the other, and checks that the results are the same bytes: the
# Debian package (so also the program in it), the web edition's site folder
# and its single file. On a difference, diffoscope shows where.
#   check-reproducible.sh SOURCE_DIR JOBS
# Each build's sources are a clone of SOURCE_DIR with its working tree's
# files copied over it (the tracked and untracked ones, not the ignored
# ones), made anew for each build so that their files carry different
# times. Neither build is given SOURCE_DATE_EPOCH: the package takes the
# clone's last commit's time itself.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source_dir=$(cd "$1" && pwd) jobs=$2
source "$source_dir/scripts/lib/web.sh"
unset SOURCE_DATE_EPOCH

# copy_sources DEST: a clone of SOURCE_DIR with its working tree's files,
# without build folders; a plain copy where SOURCE_DIR is no git clone.
copy_sources() {
  if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git clone -q "$source_dir" "$1"
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        [[ -f $source_dir/$file ]] && printf '%s\0' "$file"
      done |
      tar -C "$source_dir" --null -T - -cf - | tar -C "$1" --touch -xf -
  else
    mkdir -p "$1"
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$1" --touch -xf -
  fi
}

# build ROOT OUT: the package and the web edition built from ROOT; the
# package, the site and the single file end up in OUT.
build() {
  local root=$1 out=$2
  mkdir -p "$out"
  cmake -S "$root" -B "$root/build" -G Ninja \
    -DUEBERHOLEN_BUILD_TESTS=OFF -DUEBERHOLEN_BUILD_BENCH=OFF >"$out/build.log" 2>&1 &&
    cmake --build "$root/build" -j "$jobs" >>"$out/build.log" 2>&1 &&
    (cd "$root/build" && cpack -G DEB -B "$out/package") >>"$out/build.log" 2>&1 &&
    web_configure "$root" "$root/build-web" >>"$out/build.log" 2>&1 &&
    cmake --build "$root/build-web" -j "$jobs" --target web_site web_single >>"$out/build.log" 2>&1 ||
    { tail -n 30 "$out/build.log" >&2; exit 1; }
  cp -r "$root/build-web/site" "$out/site"
  cp "$root/build-web/single/ueberholen.html" "$out/ueberholen.html"
}

copy_sources "$scratch/a/ueberholen"
build "$scratch/a/ueberholen" "$scratch/a/out"
copy_sources "$scratch/second-build/src"
build "$scratch/second-build/src" "$scratch/b/out"

# same WHAT A B: A and B (files or folders) hold the same bytes.
same() {
  local what=$1 a=$2 b=$3
  if [[ -d $a ]]; then
    diff -r -q "$a" "$b" >/dev/null && return 0
  else
    cmp -s "$a" "$b" && return 0
  fi
  fail "$what differs between two builds of the same sources:"
  diffoscope --no-progress --text - "$a" "$b" 2>&1 | head -n 80 >&2 || true
}
debs=$(cd "$scratch/a/out/package" && ls -- *.deb)
[[ -f $scratch/b/out/package/$debs ]] || fail "the second build made no $debs"
same "the package $debs" "$scratch/a/out/package/$debs" "$scratch/b/out/package/$debs"
same "the site (build-web/site/)" "$scratch/a/out/site" "$scratch/b/out/site"
same "the single file" "$scratch/a/out/ueberholen.html" "$scratch/b/out/ueberholen.html"
