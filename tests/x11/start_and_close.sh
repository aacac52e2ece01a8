#!/bin/sh
# The real program under a virtual display: it opens its window, closes when asked, exits 0
# and leaves a log holding the stamped start-up line.
. "$(dirname "$0")/x11_helpers.sh"

start_qarvex
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
check_log_holds_only_start_up_line
echo "PASS"
