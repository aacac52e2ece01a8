#!/bin/sh
# Run by in_fresh_root.sh on the fresh root: the previous release's five packages installed,
# then upgraded to the new ones with apt as a user upgrades; each package must then be at the new
# version, no file that only the previous release shipped may be left, and the sonames must
# point to the new libraries' files. All five are purged again at the end, so that the fresh
# install that follows starts from nothing.
#   $1: the root   $2: the folder of the previous release's packages   $3: the new packages'
set -eu
root=$1
previous=$2
debs=$3
packages="qarvex libkvzdll1 libkvzdll-dev libtlxdll1 libtlxdll-dev"
work=$(mktemp -d)
trap 'rm -rf "$work" "$root/tmp/upgrade"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
in_root() {
  chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"
}
version_of() {
  dpkg-deb -f "$1" Version
}

# apt installs the packages of a folder of the root: $1 the folder, $2 the packages' folder.
install_set() {
  mkdir -p "$root/tmp/upgrade/$1"
  for package in $packages; do cp "$2/${package}"_*.deb "$root/tmp/upgrade/$1/"; done
  in_root sh -c "cd /tmp/upgrade/$1 && apt-get install -y -q --no-install-recommends ./*.deb" > "$work/$1.log" ||
    { cat "$work/$1.log"; fail "the $1 packages do not install"; }
  for package in $packages; do
    expected=$(version_of "$2/${package}"_*.deb)
    [ "$(in_root dpkg-query -W -f='${Status} ${Version}' "$package")" = "install ok installed $expected" ] ||
      fail "$package is not installed at $expected"
    in_root dpkg -L "$package" | sort > "$work/$1.$package"
  done
}

echo "== the previous release's packages, $(version_of "$previous"/qarvex_*.deb), upgraded to $(version_of "$debs"/qarvex_*.deb)"
install_set previous "$previous"
install_set new "$debs"
in_root apt-get check -q > /dev/null || fail "apt-get check found broken dependencies after the upgrade"
for package in $packages; do
  # What the previous release shipped and the new one does not: gone, unless a folder others share.
  for path in $(comm -23 "$work/previous.$package" "$work/new.$package"); do
    [ ! -e "$root$path" ] || [ -d "$root$path" ] || fail "$path of the previous $package is left after the upgrade"
  done
done
multiarch=$(in_root gcc -print-multiarch)
for pair in libKVZDLL.so.1:libkvzdll1 libTLXDLL.so.1:libtlxdll1; do
  library=${pair%:*} package=${pair#*:}
  target=$(readlink "$root/usr/lib/$multiarch/$library")
  grep -qx "/usr/lib/$multiarch/$target" "$work/new.$package" ||
    fail "$library points to $target, which the new $package does not ship"
done
echo "upgrade: every package at the new version, nothing of the previous release left"

# shellcheck disable=SC2086
in_root apt-get purge -y -q $packages > "$work/purge.log" || { cat "$work/purge.log"; fail "purge after the upgrade failed"; }
