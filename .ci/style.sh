#!/usr/bin/env bash
# The mechanical style: the includes of src/ running down its folders
# (.ci/layers.py), the README's table of build options as
# cmake/options.cmake declares them (.ci/options.py), every C++ file as
# .clang-format lays it out, every text file as .editorconfig asks, and no
# clang-tidy finding: src/ against .clang-tidy, tests/, bench/ and fuzz/
# against the lighter tests/.clang-tidy.
# Any difference fails the run. Needs python3, clang, clang-format,
# clang-tidy and Google Benchmark (for the benchmarks' compile commands).
# Run alone from anywhere: bash .ci/style.sh
set -euo pipefail
cd "$(dirname "$0")/.."

python3 .ci/layers.py
python3 .ci/options.py

# From the folders of sources, so that it works without git and never reads a build directory.
mapfile -t cxx < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
echo "clang-format: ${#cxx[@]} files"
clang-format --dry-run --Werror "${cxx[@]}"

# Transcripts and fuzz inputs are compared or replayed byte for byte: they are data, left out.
mapfile -t text < <(find . \( -name .git -o -path './build*' -o -path ./tests/dialogues \
  -o -path ./fuzz/corpus \) -prune -o -type f -print | sort)
echo "editorconfig: ${#text[@]} files"
bad=0
for file in "${text[@]}"; do
  if [ -s "$file" ] && [ "$(tail -c 1 "$file" | wc -l)" = 0 ]; then
    echo "$file: no newline at the end"
    bad=1
  fi
done
# Markdown keeps its trailing blanks (a hard line break).
if grep -nE '[[:blank:]]+$|'$'\r' "${text[@]}" --exclude='*.md'; then
  bad=1
fi
[ "$bad" = 0 ]

# clang-tidy reads the compile commands, which a configure alone writes: the
# fuzz targets' only in a configuration of their own.
cmake -S . -B build-style -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DPOLYCALC_BENCH=ON >/dev/null
cmake -S . -B build-style-fuzz -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DPOLYCALC_FUZZ=ON >/dev/null
# Findings go to standard output; of standard error only the count of warnings
# in system headers (which the configurations leave out) is dropped.
tidy() {
  local build=$1
  shift
  mapfile -t sources < <(find "$@" -name '*.cpp' | sort)
  echo "clang-tidy: ${#sources[@]} files in $*"
  printf '%s\0' "${sources[@]}" | xargs -0 -P2 -n4 clang-tidy -p "$build" --quiet \
    2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
}
tidy build-style src tests bench
tidy build-style-fuzz fuzz
