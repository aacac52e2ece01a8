#!/bin/sh
# The program and its libraries build on a fresh Debian 12 root that holds only the compiler,
# CMake and Qt 6, at -O3 with Debian's default flags and without the workbench
# (-DBUILD_TESTING=OFF); no warning either. The tests are not built here: make test builds and
# runs them, and nothing here would run them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(nproc)}
archive=$(mktemp)
trap 'rm -f "$archive"' EXIT
# The files a clone holds, as they are in this tree.
git -C "$source" ls-files -z | tar -C "$source" -cf "$archive" --null -T -
chmod 644 "$archive"

flags="-g -O2 -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2"
sh "$here/fresh_root.sh" \
  --customize-hook="chroot \"\$1\" apt-get install -y -q --no-install-recommends qt6-base-dev > /dev/null" \
  --customize-hook="! chroot \"\$1\" sh -c 'command -v clang++ || command -v clang'" \
  --customize-hook="mkdir \"\$1/src\" && tar -xf '$archive' -C \"\$1/src\"" \
  --customize-hook="chroot \"\$1\" sh -c 'CXXFLAGS=\"$flags\" cmake -S /src -B /out -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null && cmake --build /out -j$jobs'" \
  --customize-hook="test -x \"\$1/out/bin/qarvex\" && ls \"\$1/out/lib\""
echo "PASS"
