#!/bin/sh
# A fresh Debian 12 root for as long as mmdebstrap runs, from the mirrors of this machine's Debian
# (Debian's own when it names none), with the compiler, CMake and pkg-config (or the packages
# that FRESH_ROOT_PACKAGES lists, comma-separated); the hooks given as arguments do the work, then
# it goes. The base root is made once and kept as a tarball named by its package list and
# sources, in ${XDG_CACHE_HOME:-~/.cache}/qarvex/roots/: the minimal build and the package check
# start from the same one, and a later run from the one already made.
#   $@: mmdebstrap's options for the work: --customize-hook ...
set -eu
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=""
packages=${FRESH_ROOT_PACKAGES:-cmake,make,g++,pkgconf}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qarvex/roots
key=$({ echo "$packages"; [ -z "$sources" ] || cat "$sources"; } | sha256sum | cut -c1-16)
base=$cache/bookworm-$key.tar
if [ ! -f "$base" ]; then
  mkdir -p "$cache"
  echo "== a base Debian 12 root with $packages, into $base"
  # shellcheck disable=SC2086
  $sudo mmdebstrap --variant=apt --quiet --include="$packages" bookworm "$base.whole-$$.tar" $sources
  # Without /dev: each run populates its own.
  mmtarfilter --path-exclude='/dev/*' < "$base.whole-$$.tar" > "$base.partial-$$"
  rm "$base.whole-$$.tar"
  mv "$base.partial-$$" "$base"
fi
# The package lists are fetched again for each run: apt installs from them in the hooks.
# shellcheck disable=SC2086
exec $sudo mmdebstrap --variant=custom --quiet --setup-hook="tar-in $base /" "$@" bookworm /dev/null $sources
