#!/bin/sh
# Start-up of Qarvex next to a bare Qt window with one button: the milliseconds from starting
# each to its window being mapped, under a virtual display of its own, the two alternating.
#   $1: the qarvex executable   $2: bare_window   $3: time_to_map   $4: runs of each (40)
# Exit status 0 when Qarvex's median is within 1.2 times the bare window's.
set -eu

qarvex=$(realpath "$1")
bare=$(realpath "$2")
timer=$(realpath "$3")
runs=${4:-40}
bound=1.2

work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# Ctrl-C and kill end the script through its EXIT trap, which the virtual display does not outlive.
trap 'exit 130' INT
trap 'exit 143' TERM
# -displayfd: the server takes a free display itself, so runs beside the tests do not collide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Qarvex writes its log to the current folder.
cd "$work"
# What the programs say (Qt's notes on the environment) goes to a file, shown if a run fails.
measure() {
  "$timer" "$1" 2>>programs.err || { cat programs.err >&2; exit 1; }
}
# Once each first, unmeasured: the first start reads fonts and libraries from the disk.
measure "$qarvex" >/dev/null
measure "$bare" >/dev/null
for _ in $(seq "$runs"); do
  measure "$qarvex" >>qarvex.ms
  measure "$bare" >>bare.ms
done

median() {
  sort -n "$1" | awk '{ v[NR] = $1 }
    END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
qarvex_ms=$(median qarvex.ms)
bare_ms=$(median bare.ms)
awk -v q="$qarvex_ms" -v b="$bare_ms" -v runs="$runs" -v bound="$bound" 'BEGIN {
  printf "\nstart-up to window mapped, median of %d runs each, alternating\n", runs
  printf "  %-24s %8.1f ms\n", "qarvex", q
  printf "  %-24s %8.1f ms\n", "bare Qt window, 1 button", b
  met = q <= bound * b
  printf "target: qarvex / bare window <= %.2f: %.2f   %s\n", bound, q / b, met ? "met" : "MISSED"
  exit met ? 0 : 1
}'
