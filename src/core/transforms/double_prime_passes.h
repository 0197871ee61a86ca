#pragma once

#include "core/transforms/double_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The passes of double_prime_kernels.h for each kind of butterflies, every
// one with the contract stated there, so that the dispatch
// (double_prime_kernels.cpp) names each pass once: scalar
// (double_prime_scalar.cpp), four lanes with AVX2 and FMA
// (double_prime_lanes.cpp) and eight with AVX-512
// (double_prime_wide_lanes.cpp), which take over where a level is long
// enough for them and leave the rest to the four lanes: the same values in
// the same order either way.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(POLYCALC_NO_VECTORISE)
#define POLYCALC_DOUBLE_LANES 1
#endif

// Declares one kind's passes, under one name per kind.
#define POLYCALC_DOUBLE_PRIME_PASSES                                                               \
    static void forwardNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k, \
                            bool lazy);                                                           \
    static void inverseNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k); \
    static void forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s,               \
                             std::size_t k);                                                      \
    static void forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,          \
                                  std::size_t k, bool lazy);                                      \
    static void inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s,               \
                             std::size_t k);                                                      \
    static void inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,          \
                                  std::size_t k);                                                 \
    static void foldIntoFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,         \
                                   std::size_t k);                                                \
    static void twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s,           \
                                 std::size_t k, std::size_t begin, std::size_t end);              \
    static void halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,            \
                                std::size_t k, std::size_t begin, std::size_t end);               \
    static void doubleLessFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,       \
                                     std::size_t k);                                              \
    static void multiplyTwiddles(double* values, double* quotients, std::size_t count,           \
                                 DoublePrimeFactor factor);                                       \
    static void loadValues(const std::int32_t* values, std::size_t count, double* x);            \
    static void loadScaledValues(const std::int32_t* values, std::size_t count,                  \
                                 DoublePrimeFactor factor, double* x);                            \
    static void multiplyPoints(double* x, const double* y, std::size_t count);                   \
    static void reduceSymmetric(const double* x, std::size_t count, double* to);                 \
    static bool reduceToCoefficients(const double* x, std::size_t count, double scale,           \
                                     std::int32_t* to)

struct DoublePrimeScalarPasses {
    POLYCALC_DOUBLE_PRIME_PASSES;
};

#ifdef POLYCALC_DOUBLE_LANES

struct DoublePrimeLanePasses {
    POLYCALC_DOUBLE_PRIME_PASSES;

    // The passes of one or two levels over blocks (double_prime_lanes.cpp),
    // for the eight lanes' nodes where their levels are short.
    static void forwardLevel(const DoublePrimeTable& w, double* x, std::size_t blocks,
                             std::size_t h, std::size_t k0);
    static void inverseLevel(const DoublePrimeTable& w, double* x, std::size_t blocks,
                             std::size_t h, std::size_t k0);
    static void forwardPair(const DoublePrimeTable& w, double* x, std::size_t blocks,
                            std::size_t q, std::size_t k0, bool lazy);
    static void inversePair(const DoublePrimeTable& w, double* x, std::size_t blocks,
                            std::size_t q, std::size_t k0);
    // The last two levels of a node of s values, and the first two inverse.
    static void forwardTail(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
    static void inverseTail(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
};

// The passes that pay on eight lanes; the rest are the four lanes' own.
struct DoublePrimeWideLanePasses : DoublePrimeLanePasses {
    static void forwardNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                            bool lazy);
    static void inverseNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
    static void forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,
                                  std::size_t k, bool lazy);
    static void inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,
                                  std::size_t k);
    static void forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
    static void inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
    static void multiplyPoints(double* x, const double* y, std::size_t count);
};

// Whether the processor runs the lanes: four (AVX2 and FMA), and eight
// (AVX-512).
bool doublePrimeLanesRun();
bool doublePrimeWideLanesRun();

#endif

#undef POLYCALC_DOUBLE_PRIME_PASSES
