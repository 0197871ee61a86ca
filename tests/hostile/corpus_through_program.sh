#!/usr/bin/env bash
# Runs the real program on every input of the fuzz corpus and on 4 MB of
# random bytes (NUL bytes included, from a fixed seed): each run ends by
# itself with status 1 and writes nothing to standard error. Inputs named
# slow-* are left out: they are correct but take tens of seconds.
# Usage: corpus_through_program.sh CORPUS_DIR PROGRAM [ARGS...]
# PYTHON3: the python3 to write the random bytes with (default: python3 on PATH).
set -u
corpus=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"${PYTHON3:-python3}" -c 'import random, sys; random.seed(5); sys.stdout.buffer.write(random.randbytes(1 << 22))' >"$work/noise"

failed=0
count=0
for input in "$work/noise" "$corpus"/*; do
  case $(basename "$input") in slow-*) continue ;; esac
  timeout 60 "$@" <"$input" >/dev/null 2>"$work/err"
  status=$?
  count=$((count + 1))
  if [ "$status" -ne 1 ] || [ -s "$work/err" ]; then
    echo "$(basename "$input"): status $status, stderr: $(head -c 300 "$work/err")"
    failed=1
  fi
done
echo "$count inputs"
exit $failed
