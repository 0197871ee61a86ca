#!/usr/bin/env bash
# Gcd sessions whose operands share a root modulo the first prime the gcd
# uses (crafted_gcd.py): the answer must be right, and the peak memory at
# most RATIO times that of an ordinary session of the same shape and size
# (RATIO 0: no comparison, for sanitizer builds, whose quarantine of freed
# memory says little about the program's own need).
# Usage: crafted_gcd.sh DEGREE RATIO PROGRAM [ARGS...]
# PYTHON3, GNU_TIME: the python3 and GNU time to use (default: python3 on
# PATH, /usr/bin/time).
set -u
degree=$1
ratio=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
declare -A rss
for kind in ordinary crafted factored; do
  expected=$("${PYTHON3:-python3}" "$here/crafted_gcd.py" "$kind" "$degree" "$work/$kind") || exit 1
  "${GNU_TIME:-/usr/bin/time}" -f '%M %e' -o "$work/usage" "$@" <"$work/$kind" >"$work/out" 2>"$work/err"
  status=$?
  read -r rss[$kind] seconds <<<"$(tail -n 1 "$work/usage")"
  echo "$kind: peak memory ${rss[$kind]} kB, $seconds s"
  if [ "$status" -ne 1 ] || [ -s "$work/err" ]; then
    echo "$kind: status $status, stderr: $(head -c 300 "$work/err")"
    failed=1
  fi
  if ! grep -qx -- "is:$expected" "$work/out"; then
    echo "$kind: expected the gcd $expected, got: $(grep -a "^is:" "$work/out" | head -c 300)"
    failed=1
  fi
done
for kind in crafted factored; do
  if [ "$ratio" -gt 0 ] && [ "${rss[$kind]}" -gt $((ratio * ${rss[ordinary]})) ]; then
    echo "$kind: peak memory ${rss[$kind]} kB is above $ratio times the ordinary session's"
    failed=1
  fi
done
exit $failed
