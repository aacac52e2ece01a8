#!/bin/sh
# Run by mmdebstrap on a fresh Debian root: the package installed there as a user installs it,
# the installed program written to and read from under a virtual display, then purged.
#   $1: the root   $2: the package   $3: the close_window helper
set -eu
root=$1
deb=$2
close_window=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work" "$root/tmp/package"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

in_root() {
  chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"
}

# Every path of the root but the ones that hold apt's and dpkg's state or the current run's.
paths() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/cache -o -path ./var/log \) -prune -o -print) |
    sort
}
paths > "$work/before"

echo "== apt-get install ./$(basename "$deb")"
mkdir "$root/tmp/package"
cp "$deb" "$root/tmp/package/"
# Its Depends alone: the program must work without what it only recommends.
in_root sh -c 'cd /tmp/package && apt-get install -y -q --no-install-recommends ./qarvex_*.deb' > "$work/install.log" ||
  { cat "$work/install.log"; fail "the package does not install"; }
grep -A20 '^The following NEW packages will be installed:' "$work/install.log" | sed -n '/^  /p'
in_root dpkg-query -W -f='${Status}\n' qarvex | grep -qx 'install ok installed' || fail "qarvex is not installed"
in_root apt-get check -q > /dev/null || fail "apt-get check found broken dependencies"
in_root dpkg -L qarvex > "$work/owned"

# The libraries are private: the system's loader knows nothing of them.
in_root ldconfig -p | grep -E 'KVZDLL|TLXDLL' && fail "the system's loader finds the program's libraries"
[ -f "$root/usr/lib/qarvex/libKVZDLL.so" ] && [ -f "$root/usr/lib/qarvex/libTLXDLL.so" ] ||
  fail "the libraries are not in /usr/lib/qarvex"
desktop-file-validate "$root/usr/share/applications/qarvex.desktop"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml

echo "== the installed program, started by its desktop entry's command"
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/qarvex.desktop")
printf '#!/bin/sh\nexec sh "%s" "%s" "%s"\n' "$here/run_in_root.sh" "$root" "$command" > "$work/qarvex"
chmod +x "$work/qarvex"
sh "$here/../x11/write_then_read.sh" "$work/qarvex" "$close_window"

echo "== apt-get purge qarvex"
in_root apt-get purge -y -q qarvex > "$work/purge.log" || { cat "$work/purge.log"; fail "purge failed"; }
paths > "$work/after"
# What the package brought that is still there; the folders it shares with others stay.
left=$(comm -13 "$work/before" "$work/after" | sed 's/^\.//' | grep -Fx -f "$work/owned" || true)
[ -z "$left" ] || fail "left behind by the purge:
$left"
named=$(cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \) -prune -o \
  \( -iname '*qarvex*' -o -iname '*kvzdll*' -o -iname '*tlxdll*' \) -print)
[ -z "$named" ] || fail "left behind by the purge:
$named"
echo "purge: nothing of the package is left"
