#!/usr/bin/env bash
# A script saved on Windows (CR LF line ends) or with bare CR line ends runs
# exactly like the LF one: every dialogue, so converted, must give its .out.
# Usage: line_ends_are_whitespace.sh DIALOGUE_DIR PROGRAM [ARGS...]
set -u
dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for input in "$dir"/*.in; do
  expected=${input%.in}.out
  for style in crlf cr; do
    case $style in
      crlf) sed 's/$/\r/' "$input" >"$work/in" ;;
      cr) tr '\n' '\r' <"$input" >"$work/in" ;;
    esac
    "$@" <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
    if ! cmp -s "$expected" "$work/out" || [ -s "$work/err" ] || [ "$status" -ne 1 ]; then
      echo "$(basename "$input") with $style line ends: output differs, stderr not empty or status $status"
      failed=1
    fi
  done
done
exit $failed
