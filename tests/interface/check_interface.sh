#!/bin/sh
# A library's interface against the baseline of its last release: an entry point removed, or
# changed in any type it takes or gives, fails; so does one added to a version node that the
# baseline already has. One added in a new version node is the next release growing.
#   $1: the baseline   $2: the library   $3: the source root
set -eu
baseline=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { cat "$work/report"; echo "FAIL: $*" >&2; exit 1; }

sh "$here/abi_dump.sh" "$2" "$3" > "$work/current.abi"
status=0
# --harmless: a change that abidiff deems harmless, such as a const taken from a parameter's
# pointee, is a change of the interface all the same.
abidiff --harmless "$baseline" "$work/current.abi" > "$work/report" 2>&1 || status=$?
[ "$status" -eq 0 ] && { echo "PASS: the interface is the baseline's"; exit 0; }
# abidiff's status: bit 1 an error, bit 2 a usage error, bit 4 a change, bit 8 an incompatible one.
[ $((status & 3)) -eq 0 ] || fail "abidiff failed with status $status"

# Every count of removed or changed functions and variables, and of symbols without debug info.
changed=$(sed -n 's/^ *\(Functions\|Variables\|Function symbols\|Variable symbols\) changes summary: \([0-9]*\) Removed\(, \([0-9]*\) Changed\)\?.*/\2 \4/p' "$work/report" |
  tr ' ' '\n' | grep -v '^0*$' || true)
[ -z "$changed" ] || fail "an entry point was removed or changed: a released interface never changes"
[ $((status & 8)) -eq 0 ] || fail "an incompatible change"

# What is left is added entry points: each must be in a version node the baseline does not have.
sed -n "s/.*{\([A-Za-z_][A-Za-z0-9_]*\)@@\([A-Za-z0-9_.]*\)}.*/\1 \2/p" "$work/report" > "$work/added"
[ -s "$work/added" ] || fail "a change that is no added entry point"
while read -r name node; do
  ! grep -q "version='$node'" "$baseline" || fail "$name was added to $node, a released version node: give it a new one"
done < "$work/added"
cat "$work/report"
echo "PASS: the baseline's interface, and entry points added in new version nodes"
