#!/usr/bin/env bash
# A word of 100 MB without a blank, streamed through a pipe, in each place a
# word is read: as a command, a declared degree, a power, a formula and a gcd
# number. The run goes on normally after it, and its peak memory (max RSS)
# stays below the given bound: only the start of a long word is kept.
# Usage: huge_word.sh MAX_RSS_KB PROGRAM [ARGS...]
# GNU_TIME: the GNU time to measure with (default /usr/bin/time).
set -u
limit_kb=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=100000000

repeat() { # character, count
  head -c "$2" /dev/zero | tr '\0' "$1"
}

failed=0
run() { # name, then the generator's output is the input
  local name=$1
  "${GNU_TIME:-/usr/bin/time}" -f %M -o "$work/rss" "${@:2}" <&0 >"$work/out" 2>"$work/err"
  local status=$?
  local rss
  rss=$(tail -n 1 "$work/rss")
  if [ "$status" -ne 1 ] || [ -s "$work/err" ]; then
    echo "$name: status $status, stderr: $(head -c 300 "$work/err")"
    failed=1
  fi
  if [ "$rss" -gt "$limit_kb" ]; then
    echo "$name: peak memory $rss kB, bound $limit_kb kB"
    failed=1
  fi
  echo "$name: peak memory $rss kB"
}
expect() { # name, text that the output must contain
  if ! grep -qF -- "$2" "$work/out"; then
    echo "$1: output lacks: $2"
    failed=1
  fi
}

{ repeat a $size; printf ' list exit\n'; } | run command "$@"
expect command $'>Invalid command\n>There is no polynomial.\n>'

{ printf 'add '; repeat 7 $size; printf ' 1 1 5 =\nlist\nexit\n'; } | run degree "$@"
expect degree $'Degree of polynomial: The degree is invalid\nDegree of polynomial: Enter'
expect degree 'Polinom 1: +5X'

{ printf 'add 2 '; repeat 4 $size; printf ' 2 3 x'; repeat x $size; printf '= list exit\n'; } | run power "$@"
expect power $'Degree X: The degree is invalid\nDegree X: Coefficient: Degree X: >'
expect power 'Polinom 1: +3X^2'

{ printf 'add 0 0 1 =\nop '; repeat '+' $size; printf '1\nlist\nexit\n'; } | run formula "$@"
expect formula 'Formula : The formula is too long (at most 999 characters)'

{ printf 'add 0 0 1 =\ngcd '; repeat 9 $size; printf ' 1 =\nn\nexit\n'; } | run gcd "$@"
# The number is shown by its first 1048576 digits and "...", never as another number.
{ printf 'Polynomial number: The polynomial number '; repeat 9 1048576; printf "... doesn't exist\n"; } >"$work/shown"
if ! grep -qxFf "$work/shown" "$work/out"; then
  echo "gcd: the long number is not shown as its kept digits and ..."
  failed=1
fi
expect gcd $'Gcd for polynomial:\n+1\nis:+1'
exit $failed
