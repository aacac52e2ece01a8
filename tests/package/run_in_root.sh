#!/bin/sh
# The program installed in a root, started in the caller's current directory on the caller's
# display: the host's /tmp (the current directory, the display's socket and cookie) is bound
# into the root in a mount namespace of the program's own, which ends with it.
#   $1: the root   $2: the command that starts the program
exec unshare --mount --propagation private sh -c '
  mount --bind /tmp "$1/tmp" &&
  exec chroot "$1" /usr/bin/env -C "$PWD" HOME="$PWD" XDG_RUNTIME_DIR="$PWD" sh -c "exec $2"' sh "$1" "$2"
