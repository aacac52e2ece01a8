#!/bin/sh
# The previous release's five packages, built from its commit in this clone as that release's
# own `make package` built them (CMake's package preset and CPack), into OUT/package/, whose
# path it prints: the packages that an upgrade starts from. The previous release is the changelog's second entry,
# and its commit the one that wrote that entry.
#   $1: the folder OUT   $2: how many jobs
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
previous=$(dpkg-parsechangelog -l "$source/debian/changelog" --offset 1 --count 1 -S Version)
commit=$(git -C "$source" log --reverse --format=%H -S"qarvex ($previous)" -- packaging/changelog debian/changelog | head -1)
[ -n "$commit" ] || { echo "FAIL: no commit wrote release $previous to the changelog" >&2; exit 1; }
if [ "$(cat "$out/commit" 2>/dev/null)" = "$commit" ] && ls "$out"/package/*.deb > /dev/null 2>&1; then
  echo "$out/package"
  exit 0
fi
rm -rf "$out/tree" "$out/package" "$out/commit"
mkdir "$out/tree"
git -C "$source" archive "$commit" | tar -C "$out/tree" -xf -
(
  cd "$out/tree"
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  CXXFLAGS="$CXXFLAGS $CPPFLAGS" cmake --preset package > "$out/build.log" 2>&1
  cmake --build --preset package -j"$2" >> "$out/build.log" 2>&1
  cd build-package && cpack >> "$out/build.log" 2>&1
) || { tail -30 "$out/build.log"; echo "FAIL: release $previous ($commit) does not build its packages" >&2; exit 1; }
mv "$out/tree/build-package/package" "$out/package"
rm -rf "$out/tree"
echo "$commit" > "$out/commit"
echo "$out/package"
