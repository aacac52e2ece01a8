#!/bin/sh
# kvzdll-read next to `xmllint --noout` (libxml2) and `xmlwf` (expat), as whole processes, on the
# order document of 1 000 000 items and on its form with an internal subset: the milliseconds
# from starting each to its exit, the three in turn, each file read from the page cache.
#   $1: kvzdll-read   $2: order_file (the bench's document writer)   $3: runs of each (7)
# Exit status 0 when kvzdll-read's median is below both others' on both documents.
set -eu

reader=$(realpath "$1")
writer=$(realpath "$2")
runs=${3:-7}
items=1000000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One run of a command on a file, in milliseconds; a run that says anything or fails is no
# measurement of a well-formed read.
timed() {
  start=$(date +%s%N)
  "$@" > "$work/said" 2>&1 || { echo "read_command: $* failed:" >&2; cat "$work/said" >&2; exit 1; }
  end=$(date +%s%N)
  [ ! -s "$work/said" ] || { echo "read_command: $* said:" >&2; cat "$work/said" >&2; exit 1; }
  echo $(((end - start) / 1000)) | awk '{ printf "%.1f\n", $1 / 1000 }'
}

median() {
  sort -n "$1" | awk '{ v[NR] = $1 }
    END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

printf "\nwhole processes on the order document of %d items, median of %d runs each, in turn\n" "$items" "$runs"
status=0
for form in plain subset; do
  file="$work/order-$form.xml"
  "$writer" "$file" "$items" "$form"
  # Once each first, unmeasured: the file and the programs come into the page cache.
  for contender in kvzdll xmllint xmlwf; do
    case $contender in
      kvzdll) set -- "$reader" "$file" ;;
      xmllint) set -- xmllint --noout "$file" ;;
      xmlwf) set -- xmlwf "$file" ;;
    esac
    timed "$@" > /dev/null
    : > "$work/$contender.ms"
  done
  for _ in $(seq "$runs"); do
    timed "$reader" "$file" >> "$work/kvzdll.ms"
    timed xmllint --noout "$file" >> "$work/xmllint.ms"
    timed xmlwf "$file" >> "$work/xmlwf.ms"
  done
  k=$(median "$work/kvzdll.ms")
  l=$(median "$work/xmllint.ms")
  e=$(median "$work/xmlwf.ms")
  size=$(stat -c %s "$file")
  awk -v form="$form" -v size="$size" -v k="$k" -v l="$l" -v e="$e" 'BEGIN {
    printf "  %s (%.0f MB)\n", form, size / 1e6
    printf "    %-22s %9.1f ms\n", "kvzdll-read", k
    printf "    %-22s %9.1f ms   kvzdll-read / xmllint: %.2f\n", "xmllint --noout", l, k / l
    printf "    %-22s %9.1f ms   kvzdll-read / xmlwf:   %.2f\n", "xmlwf", e, k / e
    met = k < l && k < e
    printf "  target: kvzdll-read ahead of both: %s\n", met ? "met" : "MISSED"
    exit met ? 0 : 1
  }' || status=1
  rm -f "$file"
done
exit $status
