#!/bin/sh
# Two copies of the real program in one folder, appending to one Qarvex.log, and a third writer
# that holds the log's lock over a line it writes in two parts: every line stays whole, the
# window's line waits for the other's, and no empty line comes in.
. "$(dirname "$0")/x11_helpers.sh"
trap 'kill "$pid" "$pid2" 2>/dev/null || true; rm -rf "$work"' EXIT
pid2=""
reads=10
missing='cannot read "Qarvex.xml": No such file or directory'

start_qarvex
pid1=$pid wid1=$wid
"$qarvex" 2>"$work/stderr2" &
pid2=$!
wid2=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid2" --name '^Write/Read TEST\.xml$' | head -n 1) ||
  fail "no window of the second copy"
# Side by side: a click meant for one must not land on the other.
xdotool windowmove --sync "$wid2" 640 0
wait_until test "$(wc -l < Qarvex.log)" -eq 2 || fail "log: $(cat Qarvex.log)"

# Each read of the missing file logs one line; the two copies take turns.
lines_are() { test "$(wc -l < Qarvex.log)" -eq "$1"; }
logged=2
for round in $(seq "$reads"); do
  for wid in "$wid1" "$wid2"; do
    click_control Command2
    logged=$((logged + 1))
    wait_until lines_are "$logged" || fail "log after $logged lines: $(cat Qarvex.log)"
  done
done

# A writer that holds the lock across the two parts of its line: a read clicked meanwhile waits.
flock Qarvex.log sh -c 'printf partial >> Qarvex.log; touch holding; sleep 0.5; echo " rest" >> Qarvex.log' &
holder=$!
wait_until test -e holding || fail "the lock holder did not start"
wid=$wid1
click_control Command2
wait "$holder"
wait_until lines_are $((logged + 2)) || fail "log: $(cat Qarvex.log)"

for wid in "$wid1" "$wid2"; do
  pid=$([ "$wid" = "$wid1" ] && echo "$pid1" || echo "$pid2")
  close_qarvex
  [ "$status" -eq 0 ] || fail "exit status $status"
done
pid2=""

stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}       KVZDLL date '
[ "$(head -n 2 Qarvex.log | grep -Ec "$stamp")" -eq 2 ] || fail "start-up lines: $(cat Qarvex.log)"
[ "$(grep -cxF "$missing" Qarvex.log)" -eq $((2 * reads + 1)) ] || fail "log: $(cat Qarvex.log)"
[ "$(sed -n "$((logged + 1))p" Qarvex.log)" = "partial rest" ] || fail "the held line: $(cat Qarvex.log)"
[ "$(tail -n 1 Qarvex.log)" = "$missing" ] || fail "the line that waited: $(cat Qarvex.log)"
[ "$(wc -l < Qarvex.log)" -eq $((logged + 2)) ] || fail "log: $(cat Qarvex.log)"
echo "PASS"
