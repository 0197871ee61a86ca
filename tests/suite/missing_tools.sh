#!/usr/bin/env bash
# Each tool that tests need, hidden from PATH in turn (one row a tool): the
# tree configured with that PATH leaves the tests that need it out, listed as
# skipped left_out.NAME, and the tests it keeps of the labels concerned all
# pass with that PATH. The program is the one given, copied into each tree
# (building it needs none of these tools), so nothing is compiled.
# Usage: missing_tools.sh SOURCE_DIR PROGRAM CMAKE CTEST [CMAKE OPTIONS...]
set -u
source=$1 program=$2 cmake=$3 ctest=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tool | programs hidden (patterns) | left_out.NAME expected | labels run
rows=(
  "python3|python python3 python3.*|python3|terminal hostile scale doc"
  "groff|groff|groff|doc"
  "GNU time|time|gnu_time|hostile scale"
  # lintian needs dpkg-dev, and goes with it.
  "dpkg-dev|dpkg-shlibdeps lintian|dpkg_dev lintian|package"
  "lintian|lintian|lintian|package"
)

# Fills DIR with links to every program on PATH but those whose names match.
hide() { # DIR PATTERN...
  local dir=$1 entry file pattern
  shift
  mkdir "$dir"
  IFS=: read -ra entries <<<"$PATH"
  for entry in "${entries[@]}"; do
    for file in "$entry"/*; do
      # The first of a name on PATH, as a search would find it.
      if [ ! -x "$file" ] || [ -e "$dir/${file##*/}" ]; then continue; fi
      for pattern in "$@"; do
        # shellcheck disable=SC2053 # the pattern is a pattern
        [[ ${file##*/} == $pattern ]] && continue 2
      done
      ln -s "$file" "$dir/${file##*/}"
    done
  done
}

failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r tool hidden left labels <<<"$row"
  name=${tool// /_}
  tree=$work/$name
  read -ra patterns <<<"$hidden"
  hide "$work/path-$name" "${patterns[@]}"
  # The package checks all stand for one where dpkg itself is missing.
  if [ "$labels" = package ] && ! command -v dpkg-deb >/dev/null; then
    left=package
  fi
  fail() {
    echo "without $tool: $1"
    failed=1
  }
  if ! PATH=$work/path-$name "$cmake" -S "$source" -B "$tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@" >"$work/$name.configure" 2>&1; then
    fail "configure failed:"
    tail -n 20 "$work/$name.configure"
    continue
  fi
  cp "$program" "$tree/polycalc"
  # The package's manual page and changelog, which its install step takes.
  [ "$labels" = package ] && PATH=$work/path-$name "$cmake" --build "$tree" --target compressed_docs >/dev/null
  PATH=$work/path-$name "$ctest" --test-dir "$tree" --output-on-failure -L "^(${labels// /|})\$" \
    >"$work/$name.ctest" 2>&1
  status=$?
  ran=$(grep -cE "Test +#[0-9]+: " "$work/$name.ctest")
  echo "without $tool ($hidden): $ran tests of $labels, ctest status $status"
  [ "$status" -eq 0 ] || fail "ctest failed:"
  for out in $left; do
    grep -q "Tests left out: .*" "$work/$name.configure" || fail "configure does not say what it left out"
    grep -qE "Test +#[0-9]+: left_out\.$out \.+\*+Skipped" "$work/$name.ctest" ||
      fail "left_out.$out is not listed as skipped"
  done
  [ "$status" -eq 0 ] || grep -vE "Test +#[0-9]+: .* Passed" "$work/$name.ctest" | tail -n 40
done
exit $failed
