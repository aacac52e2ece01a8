#!/bin/sh
# The Debian package as a user gets it: its dependencies resolve on this Debian, it unpacks into
# a throw-away root, and the command of its desktop entry opens the window.
#   $1: the build folder, which holds package/qarvex_*.deb and tests/bin/close_window
set -eu
build=$(cd "$1" && pwd)
deb=$(ls "$build"/package/qarvex_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

echo "== $deb"
dpkg-deb -f "$deb" Depends
# Resolves the package's dependencies against this machine's Debian without installing.
apt-get install --simulate --no-install-recommends "$deb" > "$root/simulate.log" ||
  { cat "$root/simulate.log"; echo "FAIL: dependencies do not resolve" >&2; exit 1; }

dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/qarvex.desktop"
desktop-file-validate "$desktop"
command=$(sed -n 's/^Exec=//p' "$desktop")

# Started by its desktop entry's command, found on PATH as a launcher would find it.
PATH="$root/usr/bin:$PATH" sh "$(dirname "$0")/../x11/start_and_close.sh" "$command" "$build/tests/bin/close_window"
