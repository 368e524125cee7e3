#!/usr/bin/env bash
# Builds the Debian package from the build into a scratch directory and
# checks its name, control fields and files, and that it declares every
# package the program needs at run time on this system: the owners of the
# libraries it links, of the X platform plugin, of the font it asks for and
# of the toolkit's German translations. Then that it meets Debian's own
# standards: lintian --pedantic finds nothing, the program is hardened as
# Debian builds its own (hardening-check), and its changelog names the
# package's version and maintainer.
#   check-deb.sh CPACK BUILD_DIR PROJECT_VERSION APP_ID QT_PLUGIN_DIR QT_TRANSLATIONS_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"
cpack=$1 build=$2 version=$3 id=$4 qtplugins=$5 qttranslations=$6

arch=$(dpkg --print-architecture)
(cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=$(cd "$scratch/out" && ls -- *.deb)
expect_equal "package file" "$debs" "ueberholen_${version}_${arch}.deb"
deb=$scratch/out/ueberholen_${version}_${arch}.deb
[[ -f $deb ]] || exit 1

expect_equal "Package" "$(dpkg-deb -f "$deb" Package)" "ueberholen"
expect_equal "Version" "$(dpkg-deb -f "$deb" Version)" "$version"
expect_equal "Architecture" "$(dpkg-deb -f "$deb" Architecture)" "$arch"

listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<EOF
./usr/bin/ueberholen
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/metainfo/$id.metainfo.xml
./usr/share/man/man1/ueberholen.1.gz
./usr/share/man/de/man1/ueberholen.1.gz
./usr/share/doc/ueberholen/changelog.gz
./usr/share/doc/ueberholen/copyright
EOF
)
if [[ $listed != "$expected" ]]; then
  fail "files in the package (- expected, + found):"
  diff <(echo "$expected") <(echo "$listed") | grep '^[<>]' | sed 's/^</  -/; s/^>/  +/' >&2 || true
fi

# The declared packages, by name: "a (>= 1), b | c" -> a b c.
depends=$(dpkg-deb -f "$deb" Depends)
declared=" $(tr ',|' '\n\n' <<<"$depends" | awk '{ sub(/:.*/, "", $1); print $1 }' | tr '\n' ' ') "

# The package that owns a file, asking dpkg for the path as given and with
# or without the /usr prefix (Debian 12 has /lib as a link to /usr/lib, and
# the loader may name either).
owner() {
  local candidate
  for candidate in "$1" "/usr${1#/usr}" "${1#/usr}"; do
    dpkg-query -S "$candidate" 2>/dev/null | sed -n '1{s/[:,].*//; p}' | grep . && return 0
  done
  return 1
}

# need WHAT PATH: the package that holds PATH is declared.
need() {
  local what=$1 path=$2 package
  if ! package=$(owner "$path"); then
    fail "no installed package holds $what ($path); is the runtime installed (scripts/setup.sh)?"
  elif [[ $declared != *" $package "* ]]; then
    fail "Depends lacks $package, which holds $what; Depends: $depends"
  fi
}

# The libraries the packaged program links directly, found where the loader
# finds them on this system.
dpkg-deb -x "$deb" "$scratch/root"
program=$scratch/root/usr/bin/ueberholen
mapfile -t linked < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
((${#linked[@]} > 0)) || fail "readelf finds no linked libraries in the packaged program"
loaded=$(ldd "$program")
for soname in "${linked[@]}"; do
  path=$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }' <<<"$loaded")
  if [[ -z $path || $path == "not" ]]; then
    fail "the loader does not find $soname"
  else
    need "$soname" "$path"
  fi
done

# What the program loads without linking it: the X platform plugin, the
# toolkit's German translations and the window's font, upright and bold.
# (Its window icon is PNG, which the toolkit reads without a plugin.)
need "the X platform plugin" "$qtplugins/platforms/libqxcb.so"
need "the toolkit's German translations" "$qttranslations/qtbase_de.qm"
for style in regular bold; do
  match=$(fc-match -f '%{family[0]}|%{file}' "Liberation Sans:$style") || exit
  if [[ ${match%%|*} != "Liberation Sans" ]]; then
    fail "Liberation Sans ($style) is not installed here; fontconfig offers $match"
  else
    need "Liberation Sans ($style)" "${match#*|}"
  fi
done

# Each declared dependency names a package that this system has, in a
# version that meets the declared bound (a misspelt or impossible
# dependency would make the package uninstallable). A dependency of the
# package is met by a package of its own architecture or of "all"; asked by
# its bare name, dpkg-query prints one record for each architecture that
# has the package installed, with nothing between them.
satisfied() {  # satisfied "name (op version)"
  local name op bound have= qualified
  read -r name op bound <<<"$(sed 's/[()]/ /g' <<<"$1")"
  name=${name%%:*}
  for qualified in "$name:$arch" "$name:all"; do
    have=$(dpkg-query -W -f '${db:Status-Abbrev}|${Version}' "$qualified" 2>/dev/null) && break
  done
  [[ $have == ii* ]] || return 1
  [[ -z $op ]] || dpkg --compare-versions "${have#*|}" "$op" "$bound"
}
IFS=',' read -r -a items <<<"$depends"
for item in "${items[@]}"; do
  ok=false
  IFS='|' read -r -a alternatives <<<"$item"
  for alternative in "${alternatives[@]}"; do
    if satisfied "$alternative"; then ok=true; break; fi
  done
  $ok || fail "no installed package satisfies the dependency '${item# }'"
done

# Debian's standards. lintian's tags at every level, info and pedantic
# included; "E:", "W:", "I:", "P:" and "X:" lines are tags, "N:" notes.
report=$(lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" 2>&1 |
  grep -v '^running with root privileges is not recommended!$') || true
tags=$(grep -E '^[EWIPX]: ' <<<"$report" || true)
[[ -z $tags ]] || fail "lintian:"$'\n'"$tags"

# The hardening of every Debian binary: any "no" is a failure, but for
# control flow integrity, which needs every linked object marked for it.
# Debian 12's C library start files (Scrt1.o, crti.o, crtn.o) are not, so
# no program linked on Debian 12 carries the mark; what can be checked is
# that the program's own code is built for it: every global function of the
# build's program starts with endbr64.
hardening=$(hardening-check "$program" 2>&1) || true
while IFS= read -r line; do
  case $line in
    *"Control flow integrity: no"*) ;;
    *": no"*) fail "hardening-check: ${line# }" ;;
  esac
done <<<"$hardening"
if [[ $arch == amd64 ]]; then
  unmarked=$(objdump -d -j .text --no-show-raw-insn "$build/ueberholen" | awk '
    NR == FNR { if ($2 ~ /^[TW]$/) global[$3] = 1; next }
    /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); getline
                          if (name in global && $2 != "endbr64") print name }
  ' <(nm --defined-only "$build/ueberholen") - | grep -v -x -E '_start|_init|_fini' || true)
  [[ -z $unmarked ]] || fail "$(wc -l <<<"$unmarked") functions do not start with endbr64" \
    "(built without -fcf-protection), among them: $(head -n 5 <<<"$unmarked" | tr '\n' ' ')"
fi

# The changelog's latest entry is this package's version, from its maintainer.
changelog=$scratch/root/usr/share/doc/ueberholen/changelog.gz
if [[ -f $changelog ]]; then
  gunzip -c "$changelog" >"$scratch/changelog"
  expect_equal "changelog version" "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" "$version"
  expect_equal "changelog maintainer" "$(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer)" \
    "$(dpkg-deb -f "$deb" Maintainer)"
fi
