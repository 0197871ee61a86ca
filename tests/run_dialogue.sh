#!/usr/bin/env bash
# Replays one dialogue: feeds NAME.in to polycalc and checks that standard
# output equals NAME.out byte for byte, that nothing reaches standard error,
# and that the exit status is 1.
# Usage: run_dialogue.sh NAME.in PROGRAM [ARGS...] (ARGS: for a wrapper such as valgrind)
set -u
input=$1
shift
expected=${input%.in}.out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" <"$input" >"$work/stdout" 2>"$work/stderr"
status=$?

failed=0
if ! cmp -s "$expected" "$work/stdout"; then
  echo "standard output differs from $expected (- expected, + actual):"
  diff -u --label expected --label actual "$expected" "$work/stdout" | cat -A | head -n 60
  failed=1
fi
if [ -s "$work/stderr" ]; then
  echo "standard error is not empty:"
  head -c 2000 "$work/stderr"
  failed=1
fi
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  failed=1
fi
exit $failed
