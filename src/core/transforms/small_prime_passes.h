/*
 * Declares the same list of static passes twice through one macro, so the two lists cannot drift
 * apart: once in a scalar struct and, only when POLYCALC_SMALL_LANES is defined, once in a lane
 * struct. POLYCALC_SMALL_LANES is set only for x86-64 builds under GCC or Clang without
 * POLYCALC_NO_VECTORISE. Neither struct holds data, since every pass takes the SmallPrimePasses it
 * works with by reference. The declaring macro is undefined at the end, so files that include this
 * header never see it.
 */
#pragma once

#include "core/transforms/small_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The passes of small_prime_kernels.h for each kind of butterflies, every
// one with the contract stated there, so that the dispatch
// (small_prime_kernels.cpp) names each pass once: scalar
// (small_prime_scalar.cpp), and eight lanes with AVX2 (small_prime_lanes.cpp).

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(POLYCALC_NO_VECTORISE)
#define POLYCALC_SMALL_LANES 1
#endif

// Declares one kind's passes, under one name per kind.
#define POLYCALC_SMALL_PRIME_PASSES                                                                \
    static void forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);       \
    static void inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);       \
    static void forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,           \
                             std::size_t h);                                                       \
    static void inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,           \
                             std::size_t h);                                                       \
    static void forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,       \
                                 std::size_t h);                                                   \
    static void inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,       \
                                 std::size_t h);                                                   \
    static void forwardLevelPairFromLowerHalf(const SmallPrimePasses& t, std::uint32_t* x,         \
                                              std::size_t n);                                      \
    static void multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x,                        \
                               const std::uint32_t* y, std::size_t n);                             \
    static void multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to,                   \
                                   const std::uint32_t* x, std::uint32_t c, std::size_t n);        \
    static void foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,     \
                                   std::size_t count);                                             \
    static void twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,       \
                                 std::size_t begin, std::size_t end);                              \
    static void halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,        \
                                std::size_t begin, std::size_t end);                               \
    static void doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n);  \
    static void reduceValues(const SmallPrimePasses& t, const std::int32_t* values,                \
                             std::size_t count, std::uint32_t* image)

// Always declared, whatever the build: the scalar passes are the ones every processor can run.
struct SmallPrimeScalarPasses {
    // The macro's last declaration has no semicolon of its own, so the one written here ends it.
    POLYCALC_SMALL_PRIME_PASSES;
};

#ifdef POLYCALC_SMALL_LANES

// Exists only under POLYCALC_SMALL_LANES, so any code that names it, or calls smallPrimeLanesRun,
// has to sit under the same condition.
struct SmallPrimeLanePasses {
    POLYCALC_SMALL_PRIME_PASSES;
};

// Whether the processor runs the lanes.
bool smallPrimeLanesRun();

#endif

#undef POLYCALC_SMALL_PRIME_PASSES
