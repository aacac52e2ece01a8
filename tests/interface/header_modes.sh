#!/bin/sh
# The two headers in each language mode that a caller may compile them in, warnings as errors:
# each included twice (its guard), its version macros usable in #if, one entry point of each
# called; then a call to an entry point that is declared but not provided, which must warn,
# saying so, in every mode.
#   $1: the folder of the headers   $2: the C compiler   $3: the C++ compiler
set -eu
include=$1 cc=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$work/clean.c" <<'SOURCE'
#include <kvzdll.h>
#include <kvzdll.h>
#include <tlxdll.h>
#include <tlxdll.h>
#if KVZDLL_VERSION_MAJOR < 1 || TLXDLL_VERSION_MAJOR < 1 || KVZDLL_VERSION_MINOR < 0 || TLXDLL_VERSION_PATCH < 0
#error "no version"
#endif
int main(void) {
    char value[KVZ_VALUE_SIZE];
    return KVZ_getAttribute("a", value) + (Tolvix_Version() != 0);
}
SOURCE
printf '#include <kvzdll.h>\nint main(void) { return KVZ_getStream(); }\n' > "$work/not_provided.c"
cp "$work/clean.c" "$work/clean.cpp"
cp "$work/not_provided.c" "$work/not_provided.cpp"

for mode in "$cc -std=c89 -pedantic .c" "$cc -std=c99 -pedantic .c" "$cxx -std=c++98 -pedantic .cpp" "$cxx -std=c++17 -pedantic .cpp"; do
  # shellcheck disable=SC2086
  set -- $mode
  compiler=$1 standard=$2 pedantic=$3 suffix=$4
  flags="$standard $pedantic -Wall -Wextra -Werror -I$include -c"
  # shellcheck disable=SC2086
  $compiler $flags "$work/clean$suffix" -o "$work/clean.o" 2> "$work/clean.log" ||
    fail "the headers do not compile clean with $compiler $standard: $(cat "$work/clean.log")"
  # shellcheck disable=SC2086
  if $compiler $flags "$work/not_provided$suffix" -o "$work/not_provided.o" 2> "$work/not_provided.log"; then
    fail "a call to KVZ_getStream compiles without a warning with $compiler $standard"
  fi
  grep -q "KVZ_getStream.*not provided by KVZDLL" "$work/not_provided.log" ||
    fail "the warning on KVZ_getStream with $compiler $standard does not say it is not provided: $(cat "$work/not_provided.log")"
  echo "$compiler $standard: clean, and a call to KVZ_getStream warns"
done
