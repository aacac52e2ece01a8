#!/bin/sh
# Runs each fuzz target for a while, from the seeds, the kept regressions and what earlier runs of
# this build found. A crash, hang, leak or running out of memory leaves its input in
# BUILD/fuzz-artifacts/TARGET/ and fails the run; each target's output is in BUILD/fuzz-TARGET.log.
#   $1: the fuzz build folder   $2: seconds for each target
#   $3 (optional): a folder of more documents to start from, searched through; the document
#   targets (read, differential) take them. By default the XML conformance suite's folder that the
#   build was configured with (QARVEX_XMLCONF_DIR), when it is there.
set -eu
build=$(cd "$1" && pwd)
seconds=$2
if [ $# -ge 3 ]; then
  seeds=$3
  [ -d "$seeds" ] || { echo "no folder $seeds to start from" >&2; exit 2; }
else
  seeds=$(sed -n 's/^QARVEX_XMLCONF_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  [ -d "$seeds" ] || seeds=
fi
here=$(cd "$(dirname "$0")" && pwd)

# Each target with its largest input: a document file for read and differential, a sequence of
# calls for calls.
for target in read:16384 calls:8192 differential:16384; do
  name=${target%%:*}
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  log="$build/fuzz-$name.log"
  mkdir -p "$corpus" "$artifacts"
  # The order document as the write command saves it seeds the document targets too, and the
  # differential target starts from the read target's documents as well.
  [ "$name" = calls ] || cp "$here/../tests/fixtures/Qarvex.xml" "$corpus/order.xml"
  set -- "$corpus" "$here/corpus/$name"
  [ "$name" != differential ] || set -- "$@" "$here/corpus/read"
  [ "$name" = calls ] || [ -z "$seeds" ] || set -- "$@" "$seeds"
  [ ! -d "$here/regressions/$name" ] || set -- "$@" "$here/regressions/$name"
  echo "${name}_fuzzer: $seconds seconds"
  if ! "$build/bin/${name}_fuzzer" -max_total_time="$seconds" -max_len="${target#*:}" -timeout=10 \
      -rss_limit_mb=2048 -dict="$here/xml.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$@" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAIL: ${name}_fuzzer found a fault; its input is in $artifacts/" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
done
