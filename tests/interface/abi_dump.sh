#!/bin/sh
# The interface of a library as abidw sees it from its debug information: its exported entry
# points, their version nodes and the types they take and give, nothing of its inside; source
# paths from the source root, so that any checkout gives the same text.
#   $1: the library   $2: the source root (its include/ holds the public headers)
set -eu
root=$(cd "$2" && pwd)
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash --exported-interfaces-only \
  --headers-dir "$root/include" --drop-private-types "$1" | sed "s|path='$root/|path='|"
