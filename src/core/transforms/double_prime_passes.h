/*
 * Declares the same set of static passes once per kind of butterflies, each kind in its own
 * struct, so the dispatch can pick a struct and call every pass by one name. POLYCALC_DOUBLE_LANES
 * is set only on x86-64 builds with GCC or Clang where POLYCALC_NO_VECTORISE is not defined, and
 * only then are the lane struct and doublePrimeLanesRun declared. A build that has the lanes does
 * not mean the processor can run them: doublePrimeLanesRun tells that at run time. The declaring
 * macro is undefined at the end, so it does not reach the files that include this header.
 */
#pragma once

#include "core/transforms/double_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The passes of double_prime_kernels.h for each kind of butterflies, every
// one with the contract stated there, so that the dispatch
// (double_prime_kernels.cpp) names each pass once: scalar
// (double_prime_scalar.cpp), and four lanes with AVX2 and FMA
// (double_prime_lanes.cpp).

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(POLYCALC_NO_VECTORISE)
#define POLYCALC_DOUBLE_LANES 1
#endif

// Declares one kind's passes, under one name per kind.
#define POLYCALC_DOUBLE_PRIME_PASSES                                                               \
    static void forwardNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,   \
                            std::size_t lazyPairs);                                                \
    static void inverseNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);  \
    static void forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k); \
    static void forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,            \
                                  std::size_t k, bool lazy, std::size_t filled);                   \
    static void inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k); \
    static void inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,            \
                                  std::size_t k);                                                  \
    static void foldIntoFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,           \
                                   std::size_t k, std::size_t end);                                \
    static void twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s,             \
                                 std::size_t k, std::size_t begin, std::size_t end);               \
    static void halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,              \
                                std::size_t k, std::size_t begin, std::size_t end);                \
    static void doubleLessFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,         \
                                     std::size_t k);                                               \
    static void multiplyTwiddles(double* values, double* quotients, std::size_t count,             \
                                 DoublePrimeFactor factor);                                        \
    static void loadValues(const std::int32_t* values, std::size_t count, double* x);              \
    static void loadScaledValues(const std::int32_t* values, std::size_t count,                    \
                                 DoublePrimeFactor factor, double* x);                             \
    static void multiplyPoints(double* x, const double* y, std::size_t count);                     \
    static void reduceSymmetric(const double* x, std::size_t count, double* to);                   \
    static bool reduceToCoefficients(const double* x, std::size_t count, double scale,             \
                                     std::int32_t* to);                                            \
    static bool inverseSplitToCoefficients(double* x, std::size_t s, std::size_t size,             \
                                           double scale, std::int32_t* to)

// Declared on every build, whatever the macro above: these passes are what remains where the lanes
// are not built or the processor cannot run them.
struct DoublePrimeScalarPasses {
    // Each member is static, so a pass is called through the type alone and the struct holds no
    // state: everything a pass reads comes in through its arguments.
    POLYCALC_DOUBLE_PRIME_PASSES;
};

#ifdef POLYCALC_DOUBLE_LANES

// Exists only under POLYCALC_DOUBLE_LANES, so any code that names this struct or
// doublePrimeLanesRun must sit under the same #ifdef.
struct DoublePrimeLanePasses {
    POLYCALC_DOUBLE_PRIME_PASSES;
};

// Whether the processor runs the lanes (AVX2 and FMA).
bool doublePrimeLanesRun();

#endif

#undef POLYCALC_DOUBLE_PRIME_PASSES
