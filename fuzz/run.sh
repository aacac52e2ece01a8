#!/bin/sh
# Runs fuzz targets of a fuzz build (QARVEX_FUZZ) in one of two ways:
#   gate BUILD RUNS SEED
#     The targets that ask only the library (read, calls, round_trip), side by side, each from its
#     kept inputs alone, for RUNS runs from SEED: nothing of an earlier run is read, so the same
#     commit always gets the same verdict. Fails on any fault found.
#   campaign BUILD SECONDS JOBS "TARGETS" [SEEDS]
#     A search: TARGETS (any of read, calls, round_trip, differential) one after another, each for
#     SECONDS on JOBS jobs, going on past each find, from its kept inputs, what earlier campaigns of
#     this build found, and the documents in the folder SEEDS (by default the XML conformance
#     suite's that the build was configured with). Lists what it found, for a person to triage.
# Each target's output is in BUILD/fuzz-TARGET.log, the inputs that broke a rule in
# BUILD/fuzz-artifacts/TARGET/.
set -eu
mode=$1
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# The largest input of a target: a document for the document targets, a sequence of calls for calls.
max_len() {
  case $1 in calls) echo 8192 ;; *) echo 16384 ;; esac
}

# The folders of a target's kept inputs: its seeds and its regressions; the round-trip target
# takes every document the other document targets keep, the differential target the read
# target's too.
kept_inputs() {
  for folder in "corpus/$1" "regressions/$1"; do
    [ ! -d "$here/$folder" ] || echo "$here/$folder"
  done
  case $1 in
    round_trip) echo "$here/corpus/read $here/corpus/differential $here/regressions/differential" ;;
    differential) echo "$here/corpus/read" ;;
  esac
}

# A corpus folder for target that the run writes to: the document targets start from the order
# document as the write command saves it there as well.
start_corpus() {
  mkdir -p "$2"
  [ "$1" = calls ] || cp "$here/../tests/fixtures/Qarvex.xml" "$2/order.xml"
}

# target, then libFuzzer's options: runs the target with the options every run takes, into its
# log, with the addresses the same from run to run (no ASLR): coverage and the comparisons the
# fuzzer learns from must not differ between two runs of the same inputs.
fuzz_target() {
  name=$1
  shift
  mkdir -p "$build/fuzz-artifacts/$name"
  setarch "$(uname -m)" --addr-no-randomize "$build/bin/${name}_fuzzer" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/xml.dict" -artifact_prefix="$build/fuzz-artifacts/$name/" -print_final_stats=1 \
    "$@" > "$build/fuzz-$name.log" 2>&1
}

case $mode in
gate)
  runs=$3
  seed=$4
  pids=""
  for name in read calls round_trip; do
    # A corpus of this run's own, which the run may add to and which goes with it. Nothing that
    # differs from run to run steers the search: no corpus read again on a timer (-reload), no
    # values learnt from comparisons (-use_cmp), some of which are inode numbers and times.
    corpus="$build/fuzz-gate/$name"
    rm -rf "$corpus" "$build/fuzz-artifacts/$name"
    start_corpus "$name" "$corpus"
    # shellcheck disable=SC2046
    fuzz_target "$name" -seed="$seed" -runs="$runs" -use_cmp=0 -reload=0 "$corpus" $(kept_inputs "$name") &
    pids="$pids $!:$name"
  done
  failed=""
  for entry in $pids; do
    name=${entry#*:}
    if wait "${entry%%:*}"; then
      echo "${name}_fuzzer: $runs runs from seed $seed, no fault"
    else
      tail -n 40 "$build/fuzz-$name.log"
      failed="$failed $name"
    fi
  done
  [ -z "$failed" ] || { echo "FAIL: faults found by:$failed; their inputs are in $build/fuzz-artifacts/" >&2; exit 1; }
  ;;
campaign)
  seconds=$3
  jobs=$4
  targets=$5
  if [ $# -ge 6 ]; then
    seeds=$6
    [ -d "$seeds" ] || { echo "no folder $seeds to start from" >&2; exit 2; }
  else
    seeds=$(sed -n 's/^QARVEX_XMLCONF_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ -d "$seeds" ] || seeds=
  fi
  for name in $targets; do
    corpus="$build/fuzz-corpus/$name"
    start_corpus "$name" "$corpus"
    set -- "$corpus"
    [ "$name" = calls ] || [ -z "$seeds" ] || set -- "$@" "$seeds"
    echo "${name}_fuzzer: $seconds seconds on $jobs jobs"
    # shellcheck disable=SC2046
    fuzz_target "$name" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" "$@" $(kept_inputs "$name") || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz-$name.log" || tail -n 5 "$build/fuzz-$name.log"
    found=$(find "$build/fuzz-artifacts/$name" -type f | wc -l)
    echo "${name}_fuzzer: $found inputs in $build/fuzz-artifacts/$name/ to triage"
  done
  ;;
*)
  echo "usage: fuzz/run.sh gate BUILD RUNS SEED | campaign BUILD SECONDS JOBS TARGETS [SEEDS]" >&2
  exit 2
  ;;
esac
