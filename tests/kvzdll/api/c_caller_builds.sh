#!/bin/sh
# c_caller.c built against an install of the libraries as another program builds it, once with
# pkg-config alone and once as a CMake project with find_package alone, and each run from an
# empty folder.
#   $1: the root the install is in (/ for the system's own)   $2: the version   $3: the release date
#   $4...: further compiler options (the sanitizers of a sanitizer build)
set -eu
root=$1 version=$2 date=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# An install below a root other than / is found through it, as a cross build finds its own.
if [ "$root" != / ]; then
  export PKG_CONFIG_SYSROOT_DIR="$root"
  PKG_CONFIG_LIBDIR=$(find "$root" -type d -path '*/pkgconfig' | tr '\n' :)
  export PKG_CONFIG_LIBDIR
  export CMAKE_PREFIX_PATH="$root/usr/local:$root/usr"
fi

# -pedantic-errors: the headers are C as the standard has it, not only as GCC takes it.
# shellcheck disable=SC2046
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$@" "$here/c_caller.c" \
  $(pkg-config --cflags --libs kvzdll tlxdll) -o "$work/pkg-config_c_caller" ||
  fail "c_caller.c does not build with pkg-config --cflags --libs kvzdll tlxdll"

cmake -S "$here/c_caller_project" -B "$work/cmake" -DCMAKE_C_FLAGS="$*" > "$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >> "$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "c_caller.c does not build with find_package(KVZDLL) and find_package(TLXDLL)"; }

[ "$root" = / ] || export LD_LIBRARY_PATH="$(pkg-config --variable=libdir kvzdll):$(pkg-config --variable=libdir tlxdll)"
for program in "$work/pkg-config_c_caller" "$work/cmake/c_caller"; do
  rm -rf "$work/run" && mkdir "$work/run"
  (cd "$work/run" && "$program" "$version" "$date") || fail "$program exited with status $?"
  [ "$(cat "$work/run/c_caller.log")" = 'no document to select group "Order" in' ] ||
    fail "$program logged: $(cat "$work/run/c_caller.log")"
done
echo "PASS: built with pkg-config and with find_package, and run"
