#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop sees
# there: the program, the desktop entry, the icon and the AppStream
# metainfo, named by one id and pointing at each other, and all of them
# passing their validators.
#   check-install.sh CMAKE BUILD_DIR PROJECT_VERSION APP_ID
set -euo pipefail
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2 version=$3 id=$4

prefix=$scratch/usr
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; exit 1; }

desktop=share/applications/$id.desktop
icon=share/icons/hicolor/scalable/apps/$id.svg
metainfo=share/metainfo/$id.metainfo.xml
expect_files "installed tree" "$prefix" "bin/ueberholen
$desktop
$icon
$metainfo
share/man/man1/ueberholen.1.gz
share/man/de/man1/ueberholen.1.gz
share/doc/ueberholen/changelog.gz
share/doc/ueberholen/copyright"
cd "$prefix"

# The program: an executable that finds its libraries where the system
# keeps them, not in the build tree.
if [[ ! -x bin/ueberholen ]] || ! file -b bin/ueberholen | grep -q '^ELF .* executable'; then
  fail "bin/ueberholen is not an executable program: $(file -b bin/ueberholen 2>&1)"
fi
if readelf -d bin/ueberholen | grep -E '\((RPATH|RUNPATH)\)' >&2; then
  fail "bin/ueberholen keeps a library search path"
fi

# The desktop entry. desktop-file-validate exits 0 on hints and some
# warnings, so any message counts.
if [[ -f $desktop ]]; then
  report=$(desktop-file-validate "$desktop" 2>&1) || true
  [[ -z $report ]] || fail "desktop-file-validate: $report"
  expect_equal "desktop entry Name" "$(desktop_value "$desktop" Name)" "Überholvorgang"
  exec_line=$(desktop_value "$desktop" Exec)
  program=${exec_line%% *}
  [[ $program != */* && -x bin/$program ]] ||
    fail "desktop entry Exec '$exec_line' does not start the installed bin/ueberholen"
  expect_equal "desktop entry Icon" "$(desktop_value "$desktop" Icon)" "$id"
fi

# The icon: well-formed SVG with a square viewBox, as the freedesktop icon
# theme rules want for a scalable icon.
if [[ -f $icon ]]; then
  if xmllint --noout "$icon"; then
    root=$(xmllint --xpath 'concat(namespace-uri(/*), " ", local-name(/*))' "$icon")
    expect_equal "icon root element" "$root" "http://www.w3.org/2000/svg svg"
    read -r -a box <<<"$(xmllint --xpath 'string(/*/@viewBox)' "$icon" | tr ',' ' ')"
    if ((${#box[@]} != 4)); then
      fail "icon has no viewBox of four numbers: '${box[*]}'"
    elif [[ ${box[2]} != "${box[3]}" ]] || ! awk -v w="${box[2]}" 'BEGIN { exit !(w > 0) }'; then
      fail "icon viewBox '${box[*]}' is not a square"
    fi
  else
    fail "icon is not well-formed XML"
  fi
fi

# The metainfo, alone and together with the desktop entry it launches
# (validate-tree finds the desktop file through <launchable>). --strict
# fails on warnings too; only pedantic hints pass.
if [[ -f $metainfo ]]; then
  appstreamcli validate --no-net --strict "$metainfo" >&2 ||
    fail "appstreamcli validate rejects the metainfo"
  appstreamcli validate-tree --no-net --strict "$scratch" >&2 ||
    fail "appstreamcli validate-tree rejects the installed tree"
  expect_equal "metainfo id" "$(xmllint --xpath 'string(/component/id)' "$metainfo")" "$id"
  expect_equal "metainfo launchable" \
    "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" \
    "$id.desktop"
  # Releases are listed newest first; the newest is the version built.
  expect_equal "metainfo newest release" \
    "$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")" \
    "$version"
fi
