#!/bin/sh
# At QT_SCALE_FACTOR=2 the window is twice as large in every direction, proportions kept.
. "$(dirname "$0")/x11_helpers.sh"

# Sets size to the window's "WIDTHxHEIGHT" in screen pixels.
measure() {
  start_qarvex
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  size="${WIDTH}x${HEIGHT}"
  close_qarvex
}

unset QT_SCALE_FACTOR
measure
normal_width=${size%x*}
normal_height=${size#*x}
export QT_SCALE_FACTOR=2
measure
[ "${size%x*}" -eq $((2 * normal_width)) ] && [ "${size#*x}" -eq $((2 * normal_height)) ] ||
  fail "at scale 2 the window is $size, not twice ${normal_width}x${normal_height}"
echo "PASS"
