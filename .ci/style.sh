#!/usr/bin/env bash
# The mechanical style: every C++ file as .clang-format lays it out, and no
# clang-tidy finding (.clang-tidy) in src/. Fails on the first difference.
# Run alone from anywhere: bash .ci/style.sh
set -euo pipefail
cd "$(dirname "$0")/.."

echo "clang-format: $(git ls-files '*.cpp' '*.h' | wc -l) files"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# clang-tidy needs the compile commands; a configure alone writes them.
cmake -S . -B build-style -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
sources=$(git ls-files 'src/*.cpp')
echo "clang-tidy: $(wc -w <<<"$sources") files"
# --quiet keeps the summary lines of suppressed notes away; any finding is an error (.clang-tidy).
xargs -P2 -n4 clang-tidy -p build-style --quiet <<<"$sources" 2>/dev/null
