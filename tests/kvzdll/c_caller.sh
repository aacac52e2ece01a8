#!/bin/sh
# The libraries installed with `cmake --install` into a fresh prefix, and a C program built
# against what is installed there and nothing else, run from an empty folder.
#   $1: the build folder   $2: c_caller.c   $3: the version   $4: the release date
#   $5...: further compiler options (the sanitizers of a sanitizer build)
set -eu
build=$1 source=$2 version=$3 date=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null || fail "install failed"
# -pedantic-errors: the headers are C as the standard has it, not only as GCC takes it.
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$@" -I"$prefix/include" "$source" \
  -L"$prefix/lib/qarvex" -lKVZDLL -lTLXDLL -Wl,-rpath,"$prefix/lib/qarvex" -o "$work/c_caller" ||
  fail "c_caller.c does not build against the installed headers and libraries"

mkdir "$work/run"
cd "$work/run"
"$work/c_caller" "$version" "$date" || fail "c_caller exited with status $?"
[ "$(cat c_caller.log)" = 'no document to select group "Order" in' ] || fail "the log holds: $(cat c_caller.log)"
