#!/bin/sh
# A copy of the program whose lib folder lacks a library: the run-time error shows in a dialog and
# on stderr, the program exits with status 3 once the dialog is dismissed, and the log holds what
# was written before.
#   $3: the folder of the real libraries
. "$(dirname "$0")/x11_helpers.sh"
libraries=$3

# Runs the copy and dismisses its run-time error dialog; sets status.
run_copy_and_dismiss_error() {
  unset QT_QPA_PLATFORM
  (cd "$work/run" && exec "$work/bin/qarvex") 2>"$work/stderr" &
  pid=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Qarvex$' | head -n 1) ||
    fail "no run-time error dialog"
  xdotool windowfocus --sync "$dialog" key Return
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 3 ] || fail "exit status $status"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "stderr: $(cat "$work/stderr")"
}

mkdir -p "$work/bin" "$work/lib" "$work/run"
cp "$qarvex" "$work/bin/qarvex"

# No TLXDLL: the first step of start-up stops the program, before any log exists.
run_copy_and_dismiss_error
grep -q "cannot load library \"TLXDLL\" from \"$work/lib/libTLXDLL.so\" for entry point \"_Tolvix_InitStd@8\"" "$work/stderr" ||
  fail "message: $(cat "$work/stderr")"
[ ! -e "$work/run/Qarvex.log" ] || fail "a log was opened"

# No KVZDLL: the log is open, the stamped line never comes.
cp "$libraries/libTLXDLL.so" "$work/lib/"
run_copy_and_dismiss_error
grep -q "cannot load library \"KVZDLL\" from \"$work/lib/libKVZDLL.so\" for entry point \"_KVZ_getDate@0\"" "$work/stderr" ||
  fail "message: $(cat "$work/stderr")"
[ -f "$work/run/Qarvex.log" ] && [ ! -s "$work/run/Qarvex.log" ] || fail "log: $(cat "$work/run/Qarvex.log")"
echo "PASS"
