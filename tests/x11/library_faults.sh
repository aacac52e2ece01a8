#!/bin/sh
# A copy of the program whose lib/qarvex folder lacks a library, holds one cut short, or one without
# an entry point that the program calls: the run-time error shows in a dialog and on stderr, the program
# exits with status 3 once the dialog is dismissed, and the log holds what was written before.
#   $3: the folder of the real libraries   $4: a KVZDLL without KVZ_readFile
. "$(dirname "$0")/x11_helpers.sh"
libraries=$3
without_read=$4

# Starts the copy in the background, in its own current directory.
start_copy() {
  unset QT_QPA_PLATFORM
  (cd "$work/run" && exec "$work/bin/qarvex") 2>"$work/stderr" &
  pid=$!
}

# Dismisses the copy's run-time error dialog, behind which the log must be closed; the copy must then end with status 3 and the one
# line of the error on stderr, which must hold $1.
dismiss_run_time_error() {
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Qarvex$' | head -n 1) ||
    fail "no run-time error dialog"
  # The log is synced and closed before the dialog shows, which may stay up for long.
  for fd in /proc/"$pid"/fd/*; do
    [ "$(readlink "$fd")" != "$work/run/Qarvex.log" ] || fail "the log is still open behind the dialog"
  done
  xdotool windowfocus --sync "$dialog" key Return
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 3 ] || fail "exit status $status"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "stderr: $(cat "$work/stderr")"
  grep -qF "$1" "$work/stderr" || fail "message: $(cat "$work/stderr")"
}

mkdir -p "$work/bin" "$work/lib/qarvex" "$work/run"
cp "$qarvex" "$work/bin/qarvex"

# No TLXDLL: the first step of start-up stops the program, before any log exists.
start_copy
dismiss_run_time_error "cannot load library \"TLXDLL\" from \"$work/lib/qarvex/libTLXDLL.so\" for entry point \"_Tolvix_InitStd@8\""
[ ! -e "$work/run/Qarvex.log" ] || fail "a log was opened"

# No KVZDLL: the log is open, the stamped line never comes.
cp "$libraries/libTLXDLL.so" "$work/lib/qarvex/"
start_copy
dismiss_run_time_error "cannot load library \"KVZDLL\" from \"$work/lib/qarvex/libKVZDLL.so\" for entry point \"_KVZ_getDate@0\""
[ -f "$work/run/Qarvex.log" ] && [ ! -s "$work/run/Qarvex.log" ] || fail "log: $(cat "$work/run/Qarvex.log")"

# A KVZDLL cut short, a copy that stopped half way, is no shared library: the same, and why.
head -c 4096 "$libraries/libKVZDLL.so" > "$work/lib/qarvex/libKVZDLL.so"
start_copy
dismiss_run_time_error "cannot load library \"KVZDLL\" from \"$work/lib/qarvex/libKVZDLL.so\" for entry point \"_KVZ_getDate@0\": $work/lib/qarvex/libKVZDLL.so: file too short for its segments"
[ ! -s "$work/run/Qarvex.log" ] || fail "log: $(cat "$work/run/Qarvex.log")"

# A KVZDLL without KVZ_readFile: the program starts and the write logs its failed first call;
# the read stops the program, and the two lines logged before stay on the disk.
cp "$without_read" "$work/lib/qarvex/libKVZDLL.so"
cd "$work/run"
qarvex="$work/bin/qarvex"
start_qarvex
click_control Command1
wait_until grep -qx "this library makes no documents" Qarvex.log || fail "log: $(cat Qarvex.log)"
click_control Command2
dismiss_run_time_error "entry point \"_KVZ_readFile@8\" (exported as \"KVZ_readFile\") not found in library \"KVZDLL\" (\"$work/lib/qarvex/libKVZDLL.so\")"
[ "$(wc -l < Qarvex.log)" -eq 2 ] || fail "log: $(cat Qarvex.log)"
sed -n 1p Qarvex.log | grep -q '       KVZDLL date 2026-12-22, version 0\.0\.1$' || fail "log: $(cat Qarvex.log)"
[ "$(sed -n 2p Qarvex.log)" = "this library makes no documents" ] || fail "log: $(cat Qarvex.log)"
echo "PASS"
