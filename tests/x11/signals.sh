#!/bin/sh
# SIGTERM, SIGINT and SIGHUP close the real window as a user closing it would: the log is closed
# and synced, and then the program ends by the signal, with the status it implies. Traced for
# the sync of the log and the end by the signal.
. "$(dirname "$0")/x11_helpers.sh"

command -v strace > /dev/null || { echo "SKIP: no strace"; exit 0; }
for pair in TERM:15 INT:2 HUP:1; do
  signal=${pair%:*}
  number=${pair#*:}
  rm -f Qarvex.log trace
  # Not ignored, as a job in the background would have SIGINT.
  start_qarvex env --default-signal=INT strace -f -q -y -e trace=fsync -o "$work/trace"
  qarvex_pid=$(xdotool getwindowpid "$wid") || fail "no process for the window"
  kill -s "$signal" "$qarvex_pid"
  status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "qarvex did not end after SIG$signal"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: exit status $status"
  grep -q "^$qarvex_pid *fsync([0-9]*<$work/Qarvex.log>)" trace || fail "SIG$signal: the log was not synced: $(cat trace)"
  grep -q "^$qarvex_pid *+++ killed by SIG$signal +++" trace || fail "SIG$signal: not ended by the signal: $(cat trace)"
  check_log_holds_only_start_up_line
done
echo "PASS"
