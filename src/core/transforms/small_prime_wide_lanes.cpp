// The passes on sixteen 32-bit lanes. The build compiles this file for
// AVX-512 (CMakeLists.txt), and the dispatch runs it only where the processor
// has AVX-512; it calls no inline function of another file, so no copy of
// one compiled for AVX-512 can reach code that runs without it. The levels
// shorter than sixteen values, the tails of 64 and the truncation's passes
// are the eight lanes' (SmallPrimeLanePasses).
#include "core/transforms/small_prime_passes.h"

#ifdef POLYCALC_SMALL_LANES

#include "core/transforms/small_prime_lane_kernels.h"

#include <immintrin.h>

// GCC 12 takes the intrinsics' own undefined vectors (a variable set to
// itself, which they mean) for values used uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

struct Avx512 {
    using Vector = __m512i;
    static constexpr std::size_t kCount = 16;

    static Vector load(const std::uint32_t* at) { return _mm512_loadu_si512(at); }
    static void store(std::uint32_t* at, Vector v) { _mm512_storeu_si512(at, v); }
    static Vector splat(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    static Vector add(Vector x, Vector y) { return _mm512_add_epi32(x, y); }
    static Vector sub(Vector x, Vector y) { return _mm512_sub_epi32(x, y); }
    static Vector min(Vector x, Vector y) { return _mm512_min_epu32(x, y); }
    static Vector bitAnd(Vector x, Vector y) { return _mm512_and_si512(x, y); }
    static Vector shiftRight(Vector x, unsigned bits) { return _mm512_srli_epi32(x, bits); }
    static Vector signMask(Vector x) { return _mm512_srai_epi32(x, 31); }

    // As the eight lanes' (small_prime_lanes.cpp), on sixteen.
    static Vector multiply(Vector x, Vector y, Vector p, Vector inverse)
    {
        constexpr __mmask16 kOdd = 0xAAAA;
        const Vector productEven = _mm512_mul_epu32(x, y);
        const Vector productOdd =
            _mm512_mul_epu32(_mm512_srli_epi64(x, 32), _mm512_srli_epi64(y, 32));
        const Vector correctionEven = _mm512_mul_epu32(_mm512_mul_epu32(productEven, inverse), p);
        const Vector correctionOdd = _mm512_mul_epu32(_mm512_mul_epu32(productOdd, inverse), p);
        const Vector high =
            _mm512_mask_blend_epi32(kOdd, _mm512_srli_epi64(productEven, 32), productOdd);
        const Vector correction =
            _mm512_mask_blend_epi32(kOdd, _mm512_srli_epi64(correctionEven, 32), correctionOdd);
        const Vector difference = _mm512_sub_epi32(high, correction);
        return _mm512_min_epu32(difference, _mm512_add_epi32(difference, p));
    }
};

using Kernels = SmallPrimeLaneKernels<Avx512>;
using Narrow = SmallPrimeLanePasses;
constexpr std::size_t kWide = Avx512::kCount;

} // namespace

// The eight lanes' levels (small_prime_lanes.cpp), each pair of levels on
// sixteen lanes where its lower level has sixteen values.
void SmallPrimeWideLanePasses::forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                               std::size_t n)
{
    if (n < kSmallPrimeTailBlock) {
        Narrow::forwardByLevels(t, x, n);
        return;
    }
    std::size_t h = n / 2;
    for (; h >= 2 * kWide; h /= 4) {
        Kernels::forwardLevelPair(t, x, n, h);
    }
    for (; h >= 2 * kSmallPrimeLanes; h /= 4) {
        Narrow::forwardLevelPair(t, x, n, h);
    }
    if (h == kSmallPrimeLanes) {
        Narrow::forwardLevel(t, x, n, h);
    }
    forwardTail(t, x, n);
}

void SmallPrimeWideLanePasses::inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                               std::size_t n)
{
    if (n < kSmallPrimeTailBlock) {
        Narrow::inverseByLevels(t, x, n);
        return;
    }
    inverseTail(t, x, n);
    std::size_t h = kSmallPrimeLanes;
    for (; 2 * h < n; h *= 4) {
        inverseLevelPair(t, x, n, 2 * h);
    }
    if (h < n) {
        inverseLevel(t, x, n, h);
    }
}

void SmallPrimeWideLanePasses::forwardLevel(const SmallPrimePasses& t, std::uint32_t* x,
                                            std::size_t n, std::size_t h)
{
    if (h < kWide) {
        Narrow::forwardLevel(t, x, n, h);
        return;
    }
    Kernels::forwardLevel(t, x, n, h);
}

void SmallPrimeWideLanePasses::inverseLevel(const SmallPrimePasses& t, std::uint32_t* x,
                                            std::size_t n, std::size_t h)
{
    if (h < kWide) {
        Narrow::inverseLevel(t, x, n, h);
        return;
    }
    Kernels::inverseLevel(t, x, n, h);
}

void SmallPrimeWideLanePasses::forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                                std::size_t n, std::size_t h)
{
    if (h < 2 * kWide) {
        Narrow::forwardLevelPair(t, x, n, h);
        return;
    }
    Kernels::forwardLevelPair(t, x, n, h);
}

void SmallPrimeWideLanePasses::inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                                std::size_t n, std::size_t h)
{
    if (h < 2 * kWide) {
        Narrow::inverseLevelPair(t, x, n, h);
        return;
    }
    Kernels::inverseLevelPair(t, x, n, h);
}

void SmallPrimeWideLanePasses::forwardLevelPairFromLowerHalf(const SmallPrimePasses& t,
                                                             std::uint32_t* x, std::size_t n)
{
    if (n < 4 * kWide) {
        Narrow::forwardLevelPairFromLowerHalf(t, x, n);
        return;
    }
    Kernels::forwardLevelPairFromLowerHalf(t, x, n);
}

void SmallPrimeWideLanePasses::multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x,
                                              const std::uint32_t* y, std::size_t n)
{
    const std::size_t i = Kernels::multiplyPoints(t, x, y, n);
    Narrow::multiplyPoints(t, x + i, y + i, n - i);
}

void SmallPrimeWideLanePasses::multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to,
                                                  const std::uint32_t* x, std::uint32_t c,
                                                  std::size_t n)
{
    const std::size_t i = Kernels::multiplyByConstant(t, to, x, c, n);
    Narrow::multiplyByConstant(t, to + i, x + i, c, n - i);
}

bool smallPrimeWideLanesRun()
{
    static const bool run = __builtin_cpu_supports("avx512f") != 0;
    return run;
}

#endif
