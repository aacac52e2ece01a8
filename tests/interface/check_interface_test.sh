#!/bin/sh
# check_interface.sh fails, and says why, on each kind of break: the library compared with copies
# of its baseline that differ from it as a break would.
#   $1: the baseline   $2: the library   $3: the source root
set -eu
baseline=$1 library=$2 root=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Each case: its name, what check_interface.sh must say, and the sed script that makes the copy.
while IFS='|' read -r name says script; do
  sed -e "$script" "$baseline" > "$work/$name.abi"
  if cmp -s "$baseline" "$work/$name.abi"; then
    echo "FAIL: $name: the copy is the baseline (its types have other ids now?)"
    failures=$((failures + 1))
  elif sh "$here/check_interface.sh" "$work/$name.abi" "$library" "$root" > "$work/$name.out" 2>&1; then
    echo "FAIL: $name: the check passed"
    failures=$((failures + 1))
  elif ! grep -qF "$says" "$work/$name.out"; then
    echo "FAIL: $name: the check did not say \"$says\":"
    cat "$work/$name.out"
    failures=$((failures + 1))
  else
    echo "ok: $name: $says"
  fi
done <<'CASES'
changedParameterType|a released interface never changes|s/<parameter type-id='80f4b756' name='fileName'\/>/<parameter type-id='3ff5601b' name='fileName'\/>/
constOfAParameter|a released interface never changes|s/<parameter type-id='80f4b756' name='fileName'\/>/<parameter type-id='26a90f95' name='fileName'\/>/
removedEntryPoint|a released interface never changes|/<elf-symbol name='KVZ_reset'/{p;s/KVZ_reset/KVZ_gone/}
addedToReleasedNode|KVZ_reset was added to KVZDLL_1, a released version node|/<elf-symbol name='KVZ_reset'/d;/elf-symbol-id='KVZ_reset@@KVZDLL_1'/,/<\/function-decl>/d
CASES
[ "$failures" -eq 0 ] && echo "PASS"
