#!/bin/sh
# Under a file-size limit of 300 bytes (prlimit --fsize): a Qarvex.log already beyond it is a log
# that cannot be written, and the program starts all the same; a write of Qarvex.xml (487 bytes)
# fails cleanly: the old file stays, nothing beside it, and the log says why in one line.
. "$(dirname "$0")/x11_helpers.sh"

limit=300

# A log beyond the limit.
head -c 400 /dev/zero | tr '\0' 'x' > Qarvex.log
echo >> Qarvex.log
cp Qarvex.log log.before
start_qarvex prlimit --fsize=$limit
close_qarvex
[ "$status" -eq 0 ] || fail "with a log beyond the limit: exit status $status"
cmp -s Qarvex.log log.before || fail "the log beyond the limit changed: $(cat Qarvex.log)"
rm Qarvex.log log.before

# A write beyond the limit.
echo old > Qarvex.xml
start_qarvex prlimit --fsize=$limit
click_control Command1
wait_until grep -q 'cannot write' Qarvex.log || fail "no line for the failed write in the log: $(cat Qarvex.log)"
close_qarvex
[ "$status" -eq 0 ] || fail "after a write beyond the limit: exit status $status"
[ "$(cat Qarvex.xml)" = old ] || fail "Qarvex.xml is not the old file: $(cat Qarvex.xml)"
[ "$(ls -A)" = "$(printf 'Qarvex.log\nQarvex.xml\nstderr')" ] || fail "beside the files: $(ls -A)"
[ "$(grep -c . Qarvex.log)" -eq 2 ] || fail "not the start-up line and one more: $(cat Qarvex.log)"
grep -qx '\[cannot write "Qarvex.xml": File too large\]' Qarvex.log || fail "the write's line: $(cat Qarvex.log)"
echo "PASS"
