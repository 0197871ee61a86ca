#!/usr/bin/env bash
# Fuzzes both targets at once for the given number of seconds each, starting
# from the kept corpus (which is not changed: new inputs go to a work folder
# in the build directory), and prints libFuzzer's final figures. Exits non-zero
# on any finding, whose input is left in the work folder's artifacts/.
# Usage: fuzz/run.sh SECONDS [BUILD_DIR]   (build it first: see fuzz/README.md)
set -u
seconds=$1
cd "$(dirname "$0")/.."
build=${2:-build-fuzz}
work=$build/fuzz-work
mkdir -p "$work/session" "$work/arithmetic" "$work/artifacts"

common=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1)
nice -n 19 "$build/fuzz/session_fuzzer" "${common[@]}" -dict=fuzz/session.dict -max_len=8192 \
  -artifact_prefix="$work/artifacts/session-" "$work/session" fuzz/corpus/session \
  >"$work/session.log" 2>&1 &
session=$!
nice -n 19 "$build/fuzz/arithmetic_fuzzer" "${common[@]}" -max_len=512 \
  -artifact_prefix="$work/artifacts/arithmetic-" "$work/arithmetic" fuzz/corpus/arithmetic \
  >"$work/arithmetic.log" 2>&1 &
arithmetic=$!

failed=0
for target in session arithmetic; do
  wait "${!target}"
  status=$?
  log=$work/$target.log
  echo "== $target: status $status"
  grep -E 'cov:' "$log" | tail -n 1
  grep -E '^Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
  if [ "$status" -ne 0 ]; then
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60
    failed=1
  fi
done
exit $failed
