#!/bin/sh
# Where no window system can be had, the program says so in one line and exits with status 1.
#   $1: the qarvex executable
set -eu
qarvex=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

check_one_line_and_status_1() {
  status=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$qarvex" 2>"$work/stderr" || status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: exit status $status" >&2; exit 1; }
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || { echo "FAIL: stderr: $(cat "$work/stderr")" >&2; exit 1; }
  grep -q '^qarvex: .*window' "$work/stderr" || { echo "FAIL: stderr: $(cat "$work/stderr")" >&2; exit 1; }
  [ ! -e Qarvex.log ] || { echo "FAIL: a log was opened" >&2; exit 1; }
}

check_one_line_and_status_1 -u DISPLAY          # nothing named
check_one_line_and_status_1 DISPLAY=:4711       # named but not there
echo "PASS"
