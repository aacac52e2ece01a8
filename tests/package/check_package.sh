#!/bin/sh
# The Debian packages as a distribution and a user get them: lintian accepts each without a tag,
# pedantic ones included, and in a fresh Debian root, built from Debian's mirror, apt installs
# them with their dependencies, another program builds and runs against the -dev packages, the
# installed program works, and a purge leaves nothing of them behind (in_fresh_root.sh).
#   $1: the folder that holds the five .deb files   $2: the close_window helper
#   $3: a file that holds the document library's version and release date
set -eu
here=$(cd "$(dirname "$0")" && pwd)
debs=$(cd "$1" && pwd)
close_window=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
expects=$(cat "$3")

for package in qarvex libkvzdll1 libkvzdll-dev libtlxdll1 libtlxdll-dev; do
  ls "$debs/${package}"_*.deb > /dev/null || { echo "FAIL: no package $package in $debs" >&2; exit 1; }
done

echo "== lintian --pedantic $debs/*.deb"
# Any tag fails, down to the pedantic ones; they are printed whatever the verdict.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$debs"/*.deb
echo "lintian: no tag"

echo "== a fresh Debian 12 root"
# The base root holds what another program needs to build against the -dev packages: a C
# compiler, pkg-config, CMake.
sh "$here/fresh_root.sh" \
  --customize-hook="sh '$here/in_fresh_root.sh' \"\$1\" '$debs' '$close_window' '$expects'"
echo "PASS"
