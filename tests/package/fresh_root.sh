#!/bin/sh
# A fresh Debian 12 root for as long as mmdebstrap runs, from the mirrors of this machine's Debian
# (Debian's own when it names none); the hooks given as arguments do the work, then it goes.
#   $@: mmdebstrap's options: --include, --customize-hook ...
set -eu
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=""
# shellcheck disable=SC2086
exec $sudo mmdebstrap --variant=apt --quiet "$@" bookworm /dev/null $sources
