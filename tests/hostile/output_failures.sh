#!/usr/bin/env bash
# When standard output can no longer be written, the run ends promptly with
# status 1 and nothing on standard error: a reader that goes away (| head -n 1)
# and a full disk (> /dev/full), with much output to come and with output
# still held in the buffer at the end of the run.
# Usage: output_failures.sh PROGRAM [ARGS...]
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A long script: a few polynomials, then many listings and formulas.
{
  for i in $(seq 1 30); do echo "add 2 2 $i 1 -$i 0 7 ="; done
  for i in $(seq 1 20000); do echo "list"; echo "op 1*2+3"; echo "n"; done
  echo exit
} >"$work/long"
printf 'help\nlist\nexit\n' >"$work/short"

failed=0
check() { # name, status, stderr file, seconds taken
  if [ "$2" -ne 1 ]; then echo "$1: exit status $2, expected 1"; failed=1; fi
  if [ -s "$3" ]; then echo "$1: standard error is not empty:"; head -c 500 "$3"; failed=1; fi
  if [ "$4" -gt 10 ]; then echo "$1: took $4 s"; failed=1; fi
}

for script in long short; do
  start=$SECONDS
  timeout 60 "$@" <"$work/$script" 2>"$work/err" | head -n 1 >/dev/null
  check "$script | head -n 1" "${PIPESTATUS[0]}" "$work/err" $((SECONDS - start))

  start=$SECONDS
  timeout 60 "$@" <"$work/$script" >/dev/full 2>"$work/err"
  check "$script > /dev/full" "$?" "$work/err" $((SECONDS - start))
done

# The reader is gone before the first write: the help text alone fails.
start=$SECONDS
timeout 60 "$@" <"$work/long" 2>"$work/err" | true
check "long | true" "${PIPESTATUS[0]}" "$work/err" $((SECONDS - start))
exit $failed
