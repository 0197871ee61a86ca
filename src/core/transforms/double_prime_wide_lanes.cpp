// The passes on eight double lanes. The build compiles this file for
// AVX-512 (CMakeLists.txt), and the dispatch runs it only where the processor
// has AVX-512; it calls no inline function of another file, so no copy of
// one compiled for AVX-512 can reach code that runs without it. Levels
// shorter than eight values, the tails and the truncation's passes are the
// four lanes' (DoublePrimeLanePasses).
#include "core/transforms/double_prime_passes.h"

#ifdef POLYCALC_DOUBLE_LANES

#include "core/transforms/double_prime_lane_kernels.h"

#include <immintrin.h>

// GCC 12 takes the intrinsics' own undefined vectors (a variable set to
// itself, which they mean) for values used uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

struct Avx512 {
    using Vector = __m512d;
    static constexpr std::size_t kCount = 8;

    static Vector load(const double* at) { return _mm512_loadu_pd(at); }
    static void store(double* at, Vector v) { _mm512_storeu_pd(at, v); }
    static Vector splat(double v) { return _mm512_set1_pd(v); }
    static Vector add(Vector x, Vector y) { return _mm512_add_pd(x, y); }
    static Vector sub(Vector x, Vector y) { return _mm512_sub_pd(x, y); }
    static Vector mul(Vector x, Vector y) { return _mm512_mul_pd(x, y); }
    static Vector div(Vector x, Vector y) { return _mm512_div_pd(x, y); }
    static Vector fmadd(Vector a, Vector b, Vector c) { return _mm512_fmadd_pd(a, b, c); }
    static Vector fmsub(Vector a, Vector b, Vector c) { return _mm512_fmsub_pd(a, b, c); }
    static Vector fnmadd(Vector a, Vector b, Vector c) { return _mm512_fnmadd_pd(a, b, c); }
    static Vector fromInt32(const std::int32_t* at)
    {
        return _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    }
};

using Kernels = DoublePrimeLaneKernels<Avx512>;
using Narrow = DoublePrimeLanePasses;
constexpr std::size_t kWide = Avx512::kCount;

std::size_t blocksAt(std::size_t s, std::size_t h)
{
    return s / (2 * h);
}

// The pairs of levels with q values per quarter block, on eight lanes from
// eight values.
void forwardPairWide(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t q,
                 std::size_t k0, bool lazy)
{
    if (q < kWide) {
        Narrow::forwardPair(w, x, blocks, q, k0, lazy);
    } else if (lazy) {
        Kernels::forwardPair<true>(w, x, blocks, q, k0);
    } else {
        Kernels::forwardPair<false>(w, x, blocks, q, k0);
    }
}

void inversePairWide(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t q,
                 std::size_t k0)
{
    if (q < kWide) {
        Narrow::inversePair(w, x, blocks, q, k0);
    } else {
        Kernels::inversePair(w, x, blocks, q, k0);
    }
}

} // namespace

// As the four lanes' nodes (double_prime_lanes.cpp), each pass on eight
// lanes where its blocks allow.
void DoublePrimeWideLanePasses::forwardNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                            std::size_t k, bool lazy)
{
    std::size_t h = s / 2;
    for (; h >= 8; h /= 4, lazy = !lazy) {
        forwardPairWide(t.forward, x, blocksAt(s, h), h / 2, k * blocksAt(s, h), lazy);
    }
    if (h == 4) {
        Narrow::forwardLevel(t.forward, x, blocksAt(s, h), h, k * blocksAt(s, h));
    }
    forwardTail(t, x, s, k);
}

void DoublePrimeWideLanePasses::inverseNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                            std::size_t k)
{
    inverseTail(t, x, s, k);
    std::size_t h = 4;
    if (__builtin_ctzll(s) % 2 == 1) {
        Narrow::inverseLevel(t.inverse, x, blocksAt(s, h), h, k * blocksAt(s, h));
        h = 8;
    }
    for (; h < s; h *= 4) {
        inversePairWide(t.inverse, x, blocksAt(s, 2 * h), h, k * blocksAt(s, 2 * h));
    }
}

void DoublePrimeWideLanePasses::forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                             std::size_t k)
{
    if (s / 2 < kWide) {
        Narrow::forwardSplit(t, x, s, k);
        return;
    }
    Kernels::forwardLevel(t.forward, x, 1, s / 2, k);
}

void DoublePrimeWideLanePasses::forwardSplitTwice(const DoublePrimePasses& t, double* x,
                                                  std::size_t s, std::size_t k, bool lazy)
{
    forwardPairWide(t.forward, x, 1, s / 4, k, lazy);
}

void DoublePrimeWideLanePasses::inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                             std::size_t k)
{
    if (s / 2 < kWide) {
        Narrow::inverseSplit(t, x, s, k);
        return;
    }
    Kernels::inverseLevel(t.inverse, x, 1, s / 2, k);
}

void DoublePrimeWideLanePasses::inverseSplitTwice(const DoublePrimePasses& t, double* x,
                                                  std::size_t s, std::size_t k)
{
    inversePairWide(t.inverse, x, 1, s / 4, k);
}

void DoublePrimeWideLanePasses::multiplyPoints(double* x, const double* y, std::size_t count)
{
    const std::size_t i = Kernels::multiplyPoints(x, y, count);
    Narrow::multiplyPoints(x + i, y + i, count - i);
}

bool doublePrimeWideLanesRun()
{
    static const bool run = __builtin_cpu_supports("avx512f") != 0;
    return run;
}

#endif
