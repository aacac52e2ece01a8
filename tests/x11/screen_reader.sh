#!/bin/sh
# What a screen reader finds of the real window over the accessibility bus: the buttons by their
# captions, and Text6 by Label4, "Read these Things".
#   $1: the qarvex executable   $2: the close_window helper
if [ -z "${QARVEX_DBUS:-}" ]; then
  QARVEX_DBUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
. "$(dirname "$0")/x11_helpers.sh"

# The Debian python, which has the accessibility bindings, whatever else stands first on PATH.
tree() { /usr/bin/python3 "$here/accessible_tree.py"; }
finds() { tree | grep -qxF "$1"; }

tree > /dev/null || fail "no accessibility bus"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_qarvex
wait_until finds "    text: Read these Things" || fail "Text6 is not named after Label4:
$(tree)"
for line in "    push button: Write Qarvex.xml" "    push button: Read Qarvex.xml" "    label: Read these Things"; do
  finds "$line" || fail "not found: $line
$(tree)"
done
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
