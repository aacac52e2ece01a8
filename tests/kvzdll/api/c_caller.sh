#!/bin/sh
# The libraries installed with `cmake --install` into a prefix, which is then moved, and
# c_caller.c, the installed examples and the README's example built against what is in the moved
# prefix and nothing else (c_caller_builds.sh).
#   $1: the build folder   $2: the version   $3: the release date
#   $4...: further compiler options (the sanitizers of a sanitizer build)
set -eu
build=$1 version=$2 date=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" > /dev/null || { echo "FAIL: install failed" >&2; exit 1; }
mv "$work/installed" "$work/moved"

mkdir -p "$work/examples/examples"
cp "$work/moved"/share/doc/*/examples/*.c "$work/examples/examples/"
# The README's C example, exactly as it is written there.
sed -n '/^```c$/,/^```$/{/^```/d;p}' "$here/../../../README.md" > "$work/examples/examples/readme.c"
[ -s "$work/examples/examples/readme.c" ] || { echo "FAIL: README.md has no C example" >&2; exit 1; }
sh "$here/c_caller_builds.sh" "$work/moved" "$version" "$date" "$work/examples" "$@"
