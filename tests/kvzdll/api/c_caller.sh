#!/bin/sh
# The libraries installed with `cmake --install` below a fresh root, and c_caller.c built against
# what is installed there and nothing else (c_caller_builds.sh).
#   $1: the build folder   $2: the version   $3: the release date
#   $4...: further compiler options (the sanitizers of a sanitizer build)
set -eu
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" > /dev/null || { echo "FAIL: install failed" >&2; exit 1; }
sh "$(dirname "$0")/c_caller_builds.sh" "$work/root" "$@"
