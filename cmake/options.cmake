# Every choice a build takes, each with its default and what it means, in one
# place; the README's table of options lists the same, in the same order.
# The optional libraries take AUTO (used when found), ON (required) or OFF.

option(POLYCALC_WERROR "Treat compiler warnings as errors" OFF)
option(POLYCALC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(POLYCALC_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang); everything is built with ASan and UBSan, asserts on" OFF)
set(POLYCALC_FUZZ_MAX_DEGREE 1000 CACHE STRING "The degree limit of the fuzz build (with POLYCALC_FUZZ)")
option(POLYCALC_BENCH "Build the core benchmarks (needs Google Benchmark)" OFF)
option(POLYCALC_VECTORISE "Build the AVX2 loops, picked at run time where the processor has AVX2" ON)
set(POLYCALC_READLINE AUTO CACHE STRING "Edit lines at a terminal with GNU readline: AUTO, ON or OFF")
set(POLYCALC_GMP AUTO CACHE STRING "Find polynomial gcds through GMP's integer gcd: AUTO, ON or OFF")
set_property(CACHE POLYCALC_READLINE POLYCALC_GMP PROPERTY STRINGS AUTO ON OFF)
option(POLYCALC_HARDEN "Build with the usual hardening flags (fortify, stack protector, PIE, RELRO, bind now)" ON)
option(POLYCALC_STATIC_CXX_RUNTIME "Link libstdc++ and libgcc into polycalc" OFF)
set(POLYCALC_MAINTAINER "polycalc developers <polycalc@localhost>" CACHE STRING
  "The Debian package's maintainer, as: Name <address> (a packager sets it)")
# CTest's own switch (with its own words), declared here to be listed with
# the rest.
option(BUILD_TESTING "Build the testing tree." ON)
# A command that the unit tests and every run of polycalc in the dialogue and
# hostile-input tests go through, as a list: e.g. valgrind and its options.
set(POLYCALC_TEST_WRAPPER "" CACHE STRING "Command (a ;-list) to run the tests' programs under")
