#!/bin/sh
# One row of cases.txt: the installed kvzdll-read, started by its name from the prefix's bin
# folder in a copy of files/, must print expected/NAME.out on standard output and
# expected/NAME.err on standard error (nothing where there is no such file), and exit with STATUS.
#   $1: the prefix   $2: this folder   $3: NAME   $4: STATUS   $5...: the arguments
set -eu
prefix=$(realpath "$1")
here=$(realpath "$2")
name=$3
status=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$here/files" "$work/files"
# What no repository holds: a folder and an empty file where a document is asked for.
mkdir "$work/files/folder.xml"
: > "$work/files/empty.xml"
cd "$work/files"
got=0
PATH="$prefix/bin:$PATH" kvzdll-read "$@" > "$work/out" 2> "$work/err" || got=$?
failed=0
for stream in out err; do
  expected="$here/expected/$name.$stream"
  [ -f "$expected" ] || expected=/dev/null
  if ! cmp -s "$expected" "$work/$stream"; then
    echo "FAIL: standard $stream differs from expected/$name.$stream:" >&2
    diff -u "$expected" "$work/$stream" >&2 || true
    failed=1
  fi
done
if [ "$got" != "$status" ]; then
  echo "FAIL: exit status $got, expected $status" >&2
  failed=1
fi
exit $failed
