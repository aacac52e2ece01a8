#!/bin/sh
# Run by mmdebstrap on a fresh Debian root: an upgrade from the previous release's packages
# (upgrade.sh), then the six packages installed there as a user installs them, a C program and
# the -dev packages' examples built against them with pkg-config alone and with CMake's
# find_package alone, the installed program written to and read from under a virtual display,
# then all purged.
#   $1: the root   $2: the folder of the packages   $3: the close_window helper
#   $4: the document library's version and release date   $5: the previous release's packages
set -eu
root=$1
debs=$2
close_window=$3
expects=$4
previous=$5
packages="qarvex libkvzdll1 libkvzdll-dev libtlxdll1 libtlxdll-dev kvzdll-tools"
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

sh "$here/upgrade.sh" "$root" "$previous" "$debs"

echo "== apt-get install the six packages"
mkdir "$root/tmp/package"
for package in $packages; do cp "$debs/${package}"_*.deb "$root/tmp/package/"; done
# Their Depends alone: the program must work without what it only recommends.
in_root sh -c 'cd /tmp/package && apt-get install -y -q --no-install-recommends ./*.deb' > "$work/install.log" ||
  { cat "$work/install.log"; fail "the packages do not install"; }
grep -A20 '^The following NEW packages will be installed:' "$work/install.log" | sed -n '/^  /p'
for package in $packages; do
  in_root dpkg-query -W -f='${Status}\n' "$package" | grep -qx 'install ok installed' || fail "$package is not installed"
  in_root dpkg -L "$package" >> "$work/owned"
done
in_root apt-get check -q > /dev/null || fail "apt-get check found broken dependencies"

# The libraries are the system's: its loader knows them by their sonames, from the ldconfig trigger
# (in /lib, which is /usr/lib on a merged /usr).
multiarch=$(in_root gcc -print-multiarch)
for library in libKVZDLL.so.1 libTLXDLL.so.1; do
  [ -f "$root/usr/lib/$multiarch/$library" ] || fail "$library is not in /usr/lib/$multiarch"
  in_root ldconfig -p | grep -q "^[[:space:]]*$library (.*) => \\(/usr\\)\\?/lib/$multiarch/$library\$" ||
    fail "the system's loader does not know $library"
done
desktop-file-validate "$root/usr/share/applications/qarvex.desktop"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml

echo "== another program, built against the -dev packages"
cp -r "$here/../kvzdll" "$root/tmp/package/kvzdll"
# shellcheck disable=SC2086
in_root sh /tmp/package/kvzdll/api/c_caller_builds.sh /usr $expects /usr/share/doc/libkvzdll-dev:/usr/share/doc/libtlxdll-dev || fail "c_caller does not build or run"

echo "== the installed kvzdll-read, on its table of files"
cp -r "$here/../kvzdll_read" "$root/tmp/package/kvzdll_read"
grep -v '^#' "$here/../kvzdll_read/cases.txt" | while read -r name status arguments; do
  # shellcheck disable=SC2086
  in_root sh /tmp/package/kvzdll_read/run_case.sh /usr /tmp/package/kvzdll_read "$name" "$status" $arguments < /dev/null ||
    fail "kvzdll-read: $name"
done

echo "== the installed program, started by its desktop entry's command"
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/qarvex.desktop")
printf '#!/bin/sh\nexec sh "%s" "%s" "%s"\n' "$here/run_in_root.sh" "$root" "$command" > "$work/qarvex"
chmod +x "$work/qarvex"
sh "$here/../x11/write_then_read.sh" "$work/qarvex" "$close_window"

echo "== apt-get purge the six packages"
# shellcheck disable=SC2086
in_root apt-get purge -y -q $packages > "$work/purge.log" || { cat "$work/purge.log"; fail "purge failed"; }
paths > "$work/after"
# What the packages brought that is still there; the folders it shares with others stay.
left=$(comm -13 "$work/before" "$work/after" | sed 's/^\.//' | grep -Fx -f "$work/owned" || true)
[ -z "$left" ] || fail "left behind by the purge:
$left"
named=$(cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \) -prune -o \
  \( -iname '*qarvex*' -o -iname '*kvzdll*' -o -iname '*tlxdll*' \) -print)
[ -z "$named" ] || fail "left behind by the purge:
$named"
echo "purge: nothing of the packages is left"
