#!/bin/sh
# kvzdll-read and the library it links, installed with `cmake --install` into a prefix of their
# own, as a user installs them.
#   $1: the build folder   $2: the prefix, made anew
set -eu
rm -rf "$2"
for component in libkvzdll1 kvzdll-tools; do
  cmake --install "$1" --prefix "$2" --component "$component" > /dev/null
done
[ -x "$2/bin/kvzdll-read" ] || { echo "FAIL: no bin/kvzdll-read in the prefix" >&2; exit 1; }
[ -s "$2/share/man/man1/kvzdll-read.1" ] || { echo "FAIL: no manual page in the prefix" >&2; exit 1; }
