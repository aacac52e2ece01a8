# Shared by the real-window tests: a virtual display, the program started in an empty folder,
# its window found by caption, and waits for what a user would see.
#   $1: the qarvex executable   $2: the close_window helper

set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures"
. "$here/window_points.sh"

if [ -z "${QARVEX_XVFB:-}" ]; then
  QARVEX_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi

qarvex=$1
close_window=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
pid=""

# The program's own stderr goes with the verdict: a sanitizer's report lands there.
fail() {
  echo "FAIL: $*" >&2
  [ ! -s "$work/stderr" ] || cat "$work/stderr" >&2
  exit 1
}

# Starts qarvex in the work folder, after the command and arguments given if any (a launcher
# such as prlimit), and sets wid to its window.
start_qarvex() {
  unset QT_QPA_PLATFORM
  "$@" "$qarvex" 2>"$work/stderr" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Write/Read TEST\.xml$' | head -n 1) ||
    fail "no window with the caption Write/Read TEST.xml"
}

# Closes the window as a window manager would and sets status to the program's exit status.
close_qarvex() {
  "$close_window" "$wid" || fail "could not send WM_DELETE_WINDOW"
  status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "qarvex did not end after close"
  wait "$pid" || status=$?
  pid=""
}

# What Text6 shows, with LF line breaks: selected and copied as a user would, then read from the
# clipboard once the program has it.
copy_text6() {
  click_control Text6
  xdotool key ctrl+a ctrl+c
  wait_until xclip -o -selection clipboard || fail "nothing on the clipboard"
  shown=$(xclip -o -selection clipboard | tr -d '\r')
}

# What Text6 shows after the first read of the order document.
order_read_once() {
  printf '1st read\n%s' "$(cat "$fixtures/order_values.txt")"
}

# The stamped start-up line, alone in the log.
check_log_holds_only_start_up_line() {
  [ -f Qarvex.log ] || fail "no Qarvex.log"
  [ "$(wc -l < Qarvex.log)" -eq 1 ] || fail "log has more than the start-up line: $(cat Qarvex.log)"
  grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}       KVZDLL date [0-9]{4}-[0-9]{2}-[0-9]{2}, version [0-9]+\.[0-9]+\.[0-9]+$' Qarvex.log ||
    fail "start-up line is not as expected: $(cat Qarvex.log)"
}
