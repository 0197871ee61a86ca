#!/usr/bin/env bash
# Generates a long session (generate_session.py), pipes it into polycalc,
# checks that the run reaches the end and that the final listing is exactly
# the one the generator's own model of the store expects, and prints the
# program's peak memory (max RSS) and time.
# Usage: run_session.sh "GENERATOR OPTIONS" MAX_RSS_KB PROGRAM [ARGS...]
#   e.g. run_session.sh "--commands 1000000 --store 2000" 100000 build/polycalc
# PYTHON3, GNU_TIME: the python3 and GNU time to use (default: python3 on
# PATH, /usr/bin/time).
set -u
options=$1
limit_kb=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2086 # the options are words
"${PYTHON3:-python3}" "$here/generate_session.py" $options --expect "$work/final" >"$work/session" || exit 1
{ printf '>'; cat "$work/final"; printf '>'; } >"$work/expected"
commands=$(wc -l <"$work/session")

cat "$work/session" | "${GNU_TIME:-/usr/bin/time}" -f '%M %e' -o "$work/usage" "$@" 2>"$work/err" |
  tail -c "$(wc -c <"$work/expected")" >"$work/actual"
status=${PIPESTATUS[1]}
read -r rss seconds <<<"$(tail -n 1 "$work/usage")"
store=$(($(wc -l <"$work/final") - 1))
echo "$commands lines, final store $store polynomials: peak memory $rss kB, $seconds s"

failed=0
if [ "$status" -ne 1 ] || [ -s "$work/err" ]; then
  echo "status $status, stderr: $(head -c 300 "$work/err")"
  failed=1
fi
if ! cmp -s "$work/expected" "$work/actual"; then
  echo "the final listing differs from the model's:"
  diff "$work/expected" "$work/actual" | head -n 10
  failed=1
fi
if [ "$rss" -gt "$limit_kb" ]; then
  echo "peak memory $rss kB is above the bound of $limit_kb kB"
  failed=1
fi
exit $failed
