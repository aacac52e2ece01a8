#!/bin/sh
# check_interface.sh fails, and says why, on each kind of break: the library compared with copies
# of its baseline that differ from it as a break would; and passes on a copy that lacks a whole
# version node, as the last release's baseline lacks the node of the next.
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
    case $says in
      PASS:*) ;;
      *) echo "FAIL: $name: the check passed"; failures=$((failures + 1)); continue ;;
    esac
    if grep -qF "$says" "$work/$name.out"; then
      echo "ok: $name: $says"
    else
      echo "FAIL: $name: the check did not say \"$says\":"
      cat "$work/$name.out"
      failures=$((failures + 1))
    fi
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
addedToReleasedMinorNode|KVZ_delGroup was added to KVZDLL_1.2, a released version node|/<elf-symbol name='KVZ_delGroup'/d;/elf-symbol-id='KVZ_delGroup@@KVZDLL_1.2'/,/<\/function-decl>/d
grownInANewNode|PASS: the baseline's interface, and entry points added in new version nodes|/<elf-symbol name='[^']*' version='KVZDLL_1.2'/d;/elf-symbol-id='[^']*@@KVZDLL_1.2'/,/<\/function-decl>/d
CASES
[ "$failures" -eq 0 ] && echo "PASS"
