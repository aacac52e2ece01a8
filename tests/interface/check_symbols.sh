#!/bin/sh
# A library's symbols file (debian/lib*.symbols, which dpkg-gensymbols holds the package to)
# against its header: the same entry points, each in the version node the header puts it in, and
# the nodes themselves. The versions of the first packages that had them are the file's own.
#   $1: the entry points the build took from the header (export_list.cmake)   $2: the symbols file
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# "node N" opens a node, its own symbol N@N; "provided E" is E@N; "declared E" is no symbol.
awk '$1 == "node" { node = $2; print node "@" node } $1 == "provided" { print $2 "@" node }' "$1" |
  sort > "$work/header"
sed -n 's/^ \([^ ]*\) .*/\1/p' "$2" | sort > "$work/symbols"
if ! diff -u "$work/header" "$work/symbols" > "$work/difference"; then
  cat "$work/difference"
  echo "FAIL: $2 and the header differ ('-' the header's alone, '+' the file's alone)" >&2
  exit 1
fi
echo "PASS: $(wc -l < "$work/header") symbols, each in its node"
