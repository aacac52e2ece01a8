#!/bin/sh
# The Debian packages as a distribution and a user get them: lintian accepts the source package
# and each binary one without a tag, pedantic ones included, and in a fresh Debian root, built
# from Debian's mirror, apt upgrades the previous release's packages to them (upgrade.sh) and
# installs them with their dependencies, another program builds and runs against the -dev
# packages, the installed program works, and a purge leaves nothing of them behind
# (in_fresh_root.sh).
#   $1: the folder that holds the .changes, the .dsc and the .deb files (make package)
#   $2: the close_window helper   $3: a file that holds the document library's version and release date
set -eu
here=$(cd "$(dirname "$0")" && pwd)
debs=$(cd "$1" && pwd)
close_window=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
expects=$(cat "$3")

for package in qarvex libkvzdll1 libkvzdll-dev libtlxdll1 libtlxdll-dev kvzdll-tools qarvex-dbgsym libkvzdll1-dbgsym libtlxdll1-dbgsym kvzdll-tools-dbgsym; do
  ls "$debs/${package}"_*.deb > /dev/null || { echo "FAIL: no package $package in $debs" >&2; exit 1; }
done
changes=$(ls "$debs"/qarvex_*.changes)

echo "== lintian --pedantic --display-info --fail-on error,warning,info,pedantic $changes"
# The source package and every binary one that the .changes lists; any tag fails, down to the
# pedantic ones, and they are printed whatever the verdict.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes"
echo "lintian: no tag"

echo "== the previous release's packages"
previous=$(sh "$here/previous_release.sh" "$debs/previous" "${JOBS:-$(nproc)}")

echo "== a fresh Debian 12 root"
# The base root holds what another program needs to build against the -dev packages: a C
# compiler, pkg-config, CMake.
sh "$here/fresh_root.sh" \
  --customize-hook="sh '$here/in_fresh_root.sh' \"\$1\" '$debs' '$close_window' '$expects' '$previous'"
echo "PASS"
