#!/bin/sh
# The Debian package as a distribution and a user get it: lintian accepts it, and in a fresh
# Debian root, built from Debian's mirror, apt installs it with its dependencies, the installed
# program works, and a purge leaves nothing of it behind (in_fresh_root.sh).
#   $1: the folder that holds qarvex_*.deb   $2: the close_window helper
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "$(cd "$1" && pwd)"/qarvex_*.deb)
close_window=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

echo "== lintian $deb"
# Any error or warning fails; the tags are printed whatever the verdict.
lintian --fail-on error,warning "$deb"
echo "lintian: no error, no warning"

echo "== a fresh Debian 12 root"
sh "$here/fresh_root.sh" --customize-hook="sh '$here/in_fresh_root.sh' \"\$1\" '$deb' '$close_window'"
echo "PASS"
