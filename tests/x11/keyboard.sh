#!/bin/sh
# The keyboard alone: Tab to Write and Enter, Tab to Read and the keypad's Enter, Tab to Text6
# and copy what it shows.
. "$(dirname "$0")/x11_helpers.sh"

start_qarvex
xdotool windowfocus --sync "$wid"
xdotool key Tab Return
wait_until test -s Qarvex.xml || fail "Enter on Write Qarvex.xml wrote nothing"
xdotool key Tab KP_Enter Tab ctrl+a ctrl+c
wait_until xclip -o -selection clipboard || fail "nothing on the clipboard"
shown=$(xclip -o -selection clipboard | tr -d '\r')
[ "$shown" = "$(order_read_once)" ] || fail "Text6 shows:
$shown"
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
check_log_holds_only_start_up_line
echo "PASS"
