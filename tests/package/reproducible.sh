#!/bin/sh
# Two builds of the packages from the same source, one after the other in the same place, must
# give the same bytes: every .deb's checksum the same, the -dbgsym ones included. The tests are
# left out (DEB_BUILD_OPTIONS=nocheck): they change nothing that is packaged.
#   $1: the folder that make package builds in   $2: how many jobs
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for build in first second; do
  DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" sh "$here/../../packaging/debian_packages.sh" "$1" "$2" > /dev/null
  (cd "$1" && sha256sum ./*.deb) > "$work/$build"
done
cat "$work/first"
if ! cmp -s "$work/first" "$work/second"; then
  diff "$work/first" "$work/second" >&2 || true
  echo "FAIL: two builds give different packages" >&2
  exit 1
fi
echo "PASS: two builds give the same $(wc -l < "$work/first") packages, byte for byte"
