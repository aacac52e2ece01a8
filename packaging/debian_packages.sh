#!/bin/sh
# The Debian source package and its binary packages, built by dpkg-buildpackage from the files a
# clone holds (and those added but not yet committed), as a distribution builds them: in
# OUT/qarvex-VERSION, so that the .dsc, the .debs, the .changes and the .buildinfo land in OUT.
# DEB_BUILD_OPTIONS=nocheck leaves the tests out; they read the XML conformance suite where
# this machine keeps it, if it is there.
#   $1: the folder OUT   $2: how many jobs
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tree="$out/qarvex-$version"
rm -rf "$tree" "$out"/qarvex_* "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo "$out"/*.dsc
mkdir "$tree"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
  tar -C "$source" -cf - --null -T - | tar -C "$tree" -xf -
# debhelper gives the build a home of its own: the compiler cache stays the caller's. It must
# give the bytes the compiler alone gives: no paths rewritten (its base_dir), and only objects
# compiled in this same folder, whose name the debug information holds.
if command -v ccache > /dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}
  export CCACHE_DIR CCACHE_BASEDIR="" CCACHE_HASHDIR=true
fi
printf 'include(%s)\nmessage("${XMLCONF_DEFAULT_DIR}")\n' "$source/tools/conformance_suite.cmake" > "$out/xmlconf.cmake"
xmlconf=$(cmake -P "$out/xmlconf.cmake" 2>&1)
rm "$out/xmlconf.cmake"
if [ -f "$xmlconf/xmlconf.xml" ]; then
  export QARVEX_XMLCONF_DIR="$xmlconf"
fi
(cd "$tree" && dpkg-buildpackage -us -uc --jobs="$2") > "$out/build.log" 2>&1 ||
  { tail -50 "$out/build.log"; echo "FAIL: dpkg-buildpackage, the whole log in $out/build.log" >&2; exit 1; }
ls "$out"/*.dsc "$out"/*.deb "$out"/*.changes
