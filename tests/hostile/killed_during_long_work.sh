#!/usr/bin/env bash
# A process killed during a long computation has written out what the
# commands before it wrote: with input and output piped, a listing followed by
# formulas that compute for seconds, killed with SIGTERM and with SIGKILL
# once the first formula's computation has begun, leaves the whole listing in
# the output file.
# Usage: killed_during_long_work.sh PROGRAM [ARGS...]
# PYTHON3: the python3 to write the input with (default: python3 on PATH).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Polynomials 21 and 41 are dense, of degrees 2^19 and 2^18 (products of
# X^(2^i) + 1 for i < 19 and X - 64, and for i < 18 and X - 2); each formula
# multiplies them 166 times, seconds of work, and ten such formulas follow
# the listing.
"${PYTHON3:-python3}" - "$work" <<'PY'
import sys
work = sys.argv[1]
binomials = lambda count: ["add %d %d 1 0 1 =" % (2 ** i, 2 ** i) for i in range(count)]
setup = binomials(19) + ["add 1 1 1 0 -64 =", "op " + "*".join(map(str, range(1, 21))) + " y"]
setup += binomials(18) + ["add 1 1 1 0 -2 =", "op " + "*".join(map(str, range(22, 41))) + " y"]
setup += ["list"]
formula = "op " + "+".join(["21*41-21*41"] * 83) + " n"
with open(f"{work}/reference.in", "w") as f:
    f.write("\n".join(setup + ["exit"]) + "\n")
with open(f"{work}/killed.in", "w") as f:
    f.write("\n".join(setup + [formula] * 10 + ["exit"]) + "\n")
PY

# Where the listing ends in the reference run: at the prompt after it.
"$@" <"$work/reference.in" >"$work/reference.out"
listed=$(($(grep -b -o "Polinom 41: " "$work/reference.out" | tail -n 1 | cut -d: -f1) + 1))
listed=$(($(tail -c +"$listed" "$work/reference.out" | grep -b -o -m 1 ">" | cut -d: -f1) + listed - 1))

failed=0
for signal in TERM KILL; do
  "$@" <"$work/killed.in" >"$work/killed.out" 2>"$work/err" &
  pid=$!
  # The first long formula's computation has begun once its prompt, after
  # the listing, is the last thing written; were that held back, the kill
  # comes after 20 s anyway.
  for ((i = 0; i < 400; i++)); do
    [ "$(stat -c %s "$work/killed.out")" -gt "$listed" ] &&
      [ "$(tail -c 10 "$work/killed.out")" = "Formula : " ] && break
    sleep 0.05
  done
  sleep 0.2
  if ! kill -"$signal" "$pid"; then
    echo "SIG$signal: the run ended before the kill: make the formulas longer"
    failed=1
  fi
  wait "$pid" 2>/dev/null
  if ! cmp -s -n "$listed" "$work/reference.out" "$work/killed.out"; then
    echo "SIG$signal: the listing is not whole: $(stat -c %s "$work/killed.out") bytes written, the listing ends at byte $listed"
    failed=1
  fi
  if [ -s "$work/err" ]; then
    echo "SIG$signal: standard error is not empty:"
    head -c 500 "$work/err"
    failed=1
  fi
done
exit $failed
