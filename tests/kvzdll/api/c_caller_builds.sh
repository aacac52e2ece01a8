#!/bin/sh
# c_caller.c and the example programs built against an install of the libraries as another
# program builds them: c_caller.c once with pkg-config alone and once as a CMake project with
# find_package alone, each example with pkg-config as its first lines say; each run from an
# empty folder.
#   $1: the prefix of the install (/usr for the system's own)   $2: the version   $3: the release date
#   $4: the folders, separated by colons, whose examples/*.c are built and run
#   $5...: further compiler options (the sanitizers of a sanitizer build)
set -eu
prefix=$1 version=$2 date=$3 examples=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# An install in another prefix is found through it, as a user's own is; its pkg-config files
# hold wherever the prefix is, and a program built against it finds the libraries by a run path.
run_path=""
if [ "$prefix" != /usr ]; then
  PKG_CONFIG_PATH=$(find "$prefix" -type d -path '*/pkgconfig' | tr '\n' :)
  export PKG_CONFIG_PATH CMAKE_PREFIX_PATH="$prefix"
  run_path="-Wl,-rpath,$(pkg-config --variable=libdir kvzdll):$(pkg-config --variable=libdir tlxdll)"
fi

# -pedantic-errors: the headers are C as the standard has it, not only as GCC takes it.
# shellcheck disable=SC2046,SC2086
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$@" "$here/c_caller.c" \
  $(pkg-config --cflags --libs kvzdll tlxdll) $run_path -o "$work/pkg-config_c_caller" ||
  fail "c_caller.c does not build with pkg-config --cflags --libs kvzdll tlxdll"

cmake -S "$here/c_caller_project" -B "$work/cmake" -DCMAKE_C_FLAGS="$*" > "$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >> "$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "c_caller.c does not build with find_package(KVZDLL) and find_package(TLXDLL)"; }

run() {
  rm -rf "$work/run" && mkdir "$work/run"
  (cd "$work/run" && "$@") > "$work/run.out" || fail "$* exited with status $?: $(cat "$work/run.out")"
}
for program in "$work/pkg-config_c_caller" "$work/cmake/c_caller"; do
  # The find_package build has CMake's own run path.
  run "$program" "$version" "$date"
  [ "$(cat "$work/run/c_caller.log")" = 'no document to select group "Order" in' ] ||
    fail "$program logged: $(cat "$work/run/c_caller.log")"
done

count=0
for example in $(echo "$examples" | tr : '\n' | while read -r folder; do find "$folder" -path '*/examples/*.c'; done | sort); do
  name=$(basename "$example" .c)
  # shellcheck disable=SC2046,SC2086
  cc -std=c89 -pedantic-errors -Wall -Wextra -Werror "$@" "$example" \
    $(pkg-config --cflags --libs kvzdll tlxdll) $run_path -o "$work/$name" || fail "$example does not build"
  run "$work/$name"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "no example in $examples"
echo "PASS: c_caller built with pkg-config and with find_package, $count examples built, and all run"
