#!/usr/bin/env bash
# The program's arguments: --help and --version are answered on standard
# output with exit status 0 and no session, wherever they stand; any other
# argument leaves the session exactly as without it.
# Usage: program_arguments.sh VERSION PROGRAM [ARGS...] (ARGS: for a wrapper such as valgrind)
set -u
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Runs the program with the given arguments, standard input from $work/in;
# checks the exit status and that standard error stays empty.
run() {
  local status=$1
  shift
  "$@" <"$work/in" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "$*: exit status $got, expected $status"
    failed=1
  fi
  if [ -s "$work/err" ]; then
    echo "$*: standard error is not empty: $(head -c 300 "$work/err")"
    failed=1
  fi
}

# Answered without reading a session: the input would list the commands.
printf 'help\n' >"$work/in"
run 0 "$@" --version
printf 'polycalc %s\n' "$version" >"$work/want"
cmp -s "$work/want" "$work/out" || { echo "--version wrote: $(cat -A "$work/out")"; failed=1; }
for arguments in "--help" "file --help" "--help --version"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run 0 "$@" $arguments
  if ! head -n 1 "$work/out" | grep -qx 'Usage: polycalc \[--help | --version\]' ||
     ! tail -n 1 "$work/out" | grep -qx 'The manual page: man polycalc'; then
    echo "$arguments wrote:"
    cat "$work/out"
    failed=1
  fi
done

# Any other argument: the same session, byte for byte.
printf 'add 2 2 1 0 -1 = list exit\n' >"$work/in"
run 1 "$@"
mv "$work/out" "$work/plain"
run 1 "$@" -h -v help --helps -- - file
cmp -s "$work/plain" "$work/out" || { echo "other arguments changed the session:"; diff "$work/plain" "$work/out" | head; failed=1; }
exit "$failed"
