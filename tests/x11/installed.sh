#!/bin/sh
# The program installed with `cmake --install` into a fresh prefix, started from an unrelated
# current directory: it finds its libraries beside itself and writes its files where it runs.
#   $3: the build folder   $4: the library folder, from the prefix
. "$(dirname "$0")/x11_helpers.sh"
prefix="$work/prefix"
cmake --install "$3" --prefix "$prefix" > /dev/null || fail "install failed"
for file in bin/qarvex "$4/libKVZDLL.so.1" "$4/libTLXDLL.so.1" share/applications/qarvex.desktop \
            share/icons/hicolor/scalable/apps/qarvex.svg; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
qarvex="$prefix/bin/qarvex"
start_qarvex
click_control Command1
wait_until test -s Qarvex.xml || fail "no Qarvex.xml where it ran"
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
xmllint --noout Qarvex.xml || fail "no well-formed Qarvex.xml where it ran"
check_log_holds_only_start_up_line
echo "PASS"
