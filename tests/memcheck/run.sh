#!/usr/bin/env bash
# The whole test suite under valgrind memcheck: the unit tests and every run
# of polycalc in the dialogue and hostile-input tests go through valgrind,
# and any memory error or leak fails the test (valgrind's status 99). The
# tests that measure memory or time run the program without it. It is also
# the suite's one g++ build at -O2 (RelWithDebInfo), where faults hidden at
# -O3 have shown (a crash when an exception left a vectorised clone). The
# checks that a computation stops promptly on Ctrl-C are left out: under
# valgrind everything runs tens of times slower, and beside it the latency
# tests' own processes would wait for a processor; so are the package
# checks, which run no program.
# Usage: tests/memcheck/run.sh [BUILD_DIR]   (default build-memcheck)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-memcheck}
wrapper="valgrind;--quiet;--error-exitcode=99;--leak-check=full"
wrapper+=";--show-leak-kinds=definite,indirect,possible;--errors-for-leak-kinds=definite,indirect,possible"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DPOLYCALC_TEST_WRAPPER=$wrapper"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 -LE '^(latency|package)$'
