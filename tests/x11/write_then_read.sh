#!/bin/sh
# As a user would: click Write, click Read, copy what Text6 shows, close.
. "$(dirname "$0")/x11_helpers.sh"

start_qarvex
click_control Command1
wait_until test -s Qarvex.xml || fail "no Qarvex.xml after the write"
click_control Command2
copy_text6
[ "$shown" = "$(order_read_once)" ] || fail "Text6 shows:
$shown"
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
cmp -s Qarvex.xml "$fixtures/Qarvex.xml" || fail "Qarvex.xml is not the order document: $(cat Qarvex.xml)"
check_log_holds_only_start_up_line
echo "PASS"
