// The passes on four double lanes with AVX2 and FMA, each function marked
// for them; the dispatch runs them only where the processor has both. Their
// values keep the bounds of the scalar passes (double_prime_scalar.cpp).
#include "core/transforms/double_prime_passes.h"

#ifdef POLYCALC_DOUBLE_LANES

#include <immintrin.h>

#include <bit>

namespace {

struct LaneFactor {
    __m256d value;
    __m256d quotient;
};

#define POLYCALC_LANES [[gnu::target("avx2,fma")]]

POLYCALC_LANES inline __m256d load(const double* at)
{
    return _mm256_loadu_pd(at);
}

POLYCALC_LANES inline void store(double* at, __m256d v)
{
    _mm256_storeu_pd(at, v);
}

POLYCALC_LANES inline LaneFactor broadcast(DoublePrimeFactor w)
{
    return {_mm256_set1_pd(w.value), _mm256_set1_pd(w.quotient)};
}

POLYCALC_LANES inline LaneFactor loadFactors(const TwiddleTable& table, std::size_t k)
{
    return {load(table.values.data() + k), load(table.quotients.data() + k)};
}

// (at[0], at[0], at[1], at[1]).
POLYCALC_LANES inline __m256d loadPairSpread(const double* at)
{
    return _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(at)), 0x50);
}

// (w_k, w_k, w_k+1, w_k+1).
POLYCALC_LANES inline LaneFactor loadFactorPairs(const TwiddleTable& table, std::size_t k)
{
    return {loadPairSpread(table.values.data() + k), loadPairSpread(table.quotients.data() + k)};
}

POLYCALC_LANES inline __m256d reduceLanes(__m256d x)
{
    const __m256d rounder = _mm256_set1_pd(kRounder);
    const __m256d q =
        _mm256_sub_pd(_mm256_fmadd_pd(x, _mm256_set1_pd(kDoublePrimeInverse), rounder), rounder);
    return _mm256_fnmadd_pd(q, _mm256_set1_pd(kDoublePrimeValue), x);
}

POLYCALC_LANES inline __m256d multiplyLanes(__m256d x, const LaneFactor& w)
{
    const __m256d rounder = _mm256_set1_pd(kRounder);
    const __m256d high = _mm256_mul_pd(x, w.value);
    const __m256d low = _mm256_fmsub_pd(x, w.value, high);
    const __m256d q = _mm256_sub_pd(_mm256_fmadd_pd(x, w.quotient, rounder), rounder);
    return _mm256_add_pd(_mm256_fnmadd_pd(q, _mm256_set1_pd(kDoublePrimeValue), high), low);
}

POLYCALC_LANES inline __m256d multiplyLanes(__m256d x, __m256d y)
{
    const __m256d rounder = _mm256_set1_pd(kRounder);
    const __m256d high = _mm256_mul_pd(x, y);
    const __m256d low = _mm256_fmsub_pd(x, y, high);
    const __m256d q =
        _mm256_sub_pd(_mm256_fmadd_pd(high, _mm256_set1_pd(kDoublePrimeInverse), rounder), rounder);
    return _mm256_add_pd(_mm256_fnmadd_pd(q, _mm256_set1_pd(kDoublePrimeValue), high), low);
}

POLYCALC_LANES void forwardLevelLanes(const DoublePrimeTwiddles& t, double* x, std::size_t blocks,
                                      std::size_t h, std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const LaneFactor w = broadcast(t.forward.at(k0 + b));
        double* lo = x + 2 * h * b;
        double* hi = lo + h;
        for (std::size_t j = 0; j < h; j += 4) {
            const __m256d u = reduceLanes(load(lo + j));
            const __m256d v = multiplyLanes(load(hi + j), w);
            store(lo + j, _mm256_add_pd(u, v));
            store(hi + j, _mm256_sub_pd(u, v));
        }
    }
}

POLYCALC_LANES void inverseLevelLanes(const DoublePrimeTwiddles& t, double* x, std::size_t blocks,
                                      std::size_t h, std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const LaneFactor w = broadcast(t.inverse.at(k0 + b));
        double* lo = x + 2 * h * b;
        double* hi = lo + h;
        for (std::size_t j = 0; j < h; j += 4) {
            const __m256d u = load(lo + j);
            const __m256d v = load(hi + j);
            store(lo + j, reduceLanes(_mm256_add_pd(u, v)));
            store(hi + j, multiplyLanes(_mm256_sub_pd(u, v), w));
        }
    }
}

// Two levels per pass over blocks of 4q values: block k0 + b splits by w,
// its halves by w_2k and w_2k+1. A lazy pass leaves the values it does not
// multiply unreduced: from values within 2p it leaves them within 3.5p, and
// the next pass, which reduces, brings them back within 2p.
template <bool kLazy>
POLYCALC_LANES void forwardPairLanes(const DoublePrimeTwiddles& t, double* x, std::size_t blocks,
                                     std::size_t q, std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t k = k0 + b;
        const LaneFactor w = broadcast(t.forward.at(k));
        const LaneFactor first = broadcast(t.forward.at(2 * k));
        const LaneFactor second = broadcast(t.forward.at(2 * k + 1));
        double* x0 = x + 4 * q * b;
        double* x1 = x0 + q;
        double* x2 = x1 + q;
        double* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += 4) {
            const __m256d a = kLazy ? load(x0 + j) : reduceLanes(load(x0 + j));
            const __m256d bb = kLazy ? load(x1 + j) : reduceLanes(load(x1 + j));
            const __m256d c = multiplyLanes(load(x2 + j), w);
            const __m256d d = multiplyLanes(load(x3 + j), w);
            const __m256d ac = _mm256_add_pd(a, c);
            const __m256d bd = multiplyLanes(_mm256_add_pd(bb, d), first);
            const __m256d acDifference = _mm256_sub_pd(a, c);
            const __m256d bdDifference = multiplyLanes(_mm256_sub_pd(bb, d), second);
            store(x0 + j, _mm256_add_pd(ac, bd));
            store(x1 + j, _mm256_sub_pd(ac, bd));
            store(x2 + j, _mm256_add_pd(acDifference, bdDifference));
            store(x3 + j, _mm256_sub_pd(acDifference, bdDifference));
        }
    }
}

POLYCALC_LANES void inversePairLanes(const DoublePrimeTwiddles& t, double* x, std::size_t blocks,
                                     std::size_t q, std::size_t k0)
{
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t k = k0 + b;
        const LaneFactor w = broadcast(t.inverse.at(k));
        const LaneFactor first = broadcast(t.inverse.at(2 * k));
        const LaneFactor second = broadcast(t.inverse.at(2 * k + 1));
        double* x0 = x + 4 * q * b;
        double* x1 = x0 + q;
        double* x2 = x1 + q;
        double* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += 4) {
            const __m256d a = load(x0 + j);
            const __m256d bb = load(x1 + j);
            const __m256d c = load(x2 + j);
            const __m256d d = load(x3 + j);
            const __m256d ab = _mm256_add_pd(a, bb);
            const __m256d abDifference = multiplyLanes(_mm256_sub_pd(a, bb), first);
            const __m256d cd = _mm256_add_pd(c, d);
            const __m256d cdDifference = multiplyLanes(_mm256_sub_pd(c, d), second);
            store(x0 + j, reduceLanes(_mm256_add_pd(ab, cd)));
            store(x2 + j, multiplyLanes(_mm256_sub_pd(ab, cd), w));
            store(x1 + j, _mm256_add_pd(abDifference, cdDifference));
            store(x3 + j, multiplyLanes(_mm256_sub_pd(abDifference, cdDifference), w));
        }
    }
}

// The last two levels (h = 2 and 1) on runs of eight values, whose first
// four are the level's node k2 (the next four k2 + 1). The values are
// regrouped so that each level pairs whole vectors: (x0 x1 x4 x5) with
// (x2 x3 x6 x7), then (x0 x2 x4 x6) with (x1 x3 x5 x7), in which order the
// run is left.
POLYCALC_LANES void forwardTailLanes(const DoublePrimeTwiddles& t, double* x, std::size_t count,
                                     std::size_t k2)
{
    for (std::size_t g = 0; g < count / 8; ++g) {
        const std::size_t k = k2 + 2 * g;
        double* at = x + 8 * g;
        const __m256d first = load(at);
        const __m256d second = load(at + 4);
        const __m256d lo = reduceLanes(_mm256_permute2f128_pd(first, second, 0x20));
        const __m256d hi = multiplyLanes(_mm256_permute2f128_pd(first, second, 0x31),
                                         loadFactorPairs(t.forward, k));
        const __m256d sum = _mm256_add_pd(lo, hi);
        const __m256d difference = _mm256_sub_pd(lo, hi);
        const __m256d even = _mm256_unpacklo_pd(sum, difference);
        const __m256d odd =
            multiplyLanes(_mm256_unpackhi_pd(sum, difference), loadFactors(t.forward, 2 * k));
        store(at, _mm256_add_pd(even, odd));
        store(at + 4, _mm256_sub_pd(even, odd));
    }
}

POLYCALC_LANES void inverseTailLanes(const DoublePrimeTwiddles& t, double* x, std::size_t count,
                                     std::size_t k2)
{
    for (std::size_t g = 0; g < count / 8; ++g) {
        const std::size_t k = k2 + 2 * g;
        double* at = x + 8 * g;
        const __m256d even = load(at);
        const __m256d odd = load(at + 4);
        const __m256d sum = _mm256_add_pd(even, odd);
        const __m256d difference =
            multiplyLanes(_mm256_sub_pd(even, odd), loadFactors(t.inverse, 2 * k));
        const __m256d lo = _mm256_unpacklo_pd(sum, difference);
        const __m256d hi = _mm256_unpackhi_pd(sum, difference);
        const __m256d loSum = reduceLanes(_mm256_add_pd(lo, hi));
        const __m256d hiDifference =
            multiplyLanes(_mm256_sub_pd(lo, hi), loadFactorPairs(t.inverse, k));
        store(at, _mm256_permute2f128_pd(loSum, hiDifference, 0x20));
        store(at + 4, _mm256_permute2f128_pd(loSum, hiDifference, 0x31));
    }
}

POLYCALC_LANES void foldLanes(const DoublePrimeFactor& factor, double* x, std::size_t half)
{
    const LaneFactor w = broadcast(factor);
    for (std::size_t j = 0; j < half; j += 4) {
        store(x + j, _mm256_add_pd(reduceLanes(load(x + j)), multiplyLanes(load(x + j + half), w)));
    }
}

POLYCALC_LANES void twistLanes(const DoublePrimeFactor& factor, double* x, std::size_t half,
                               std::size_t begin, std::size_t end)
{
    const LaneFactor w = broadcast(factor);
    for (std::size_t j = begin; j < end; j += 4) {
        store(x + j + half,
              _mm256_sub_pd(reduceLanes(load(x + j)), multiplyLanes(load(x + j + half), w)));
    }
}

POLYCALC_LANES void halveLanes(const DoublePrimeFactor& factor, double* x, std::size_t half,
                               std::size_t begin, std::size_t end)
{
    const LaneFactor w = broadcast(factor);
    const LaneFactor inverseOfTwo = broadcast(doublePrimeFactor(kHalfModDoublePrime));
    for (std::size_t j = begin; j < end; j += 4) {
        const __m256d sum =
            _mm256_add_pd(reduceLanes(load(x + j)), multiplyLanes(load(x + j + half), w));
        store(x + j, multiplyLanes(sum, inverseOfTwo));
    }
}

POLYCALC_LANES void doubleLessLanes(const DoublePrimeFactor& factor, double* x, std::size_t half)
{
    const LaneFactor w = broadcast(factor);
    for (std::size_t j = 0; j < half; j += 4) {
        const __m256d value = reduceLanes(load(x + j));
        store(x + j,
              _mm256_sub_pd(_mm256_add_pd(value, value), multiplyLanes(load(x + j + half), w)));
    }
}

POLYCALC_LANES void multiplyTwiddlesLanes(double* values, double* quotients, std::size_t count,
                                          DoublePrimeFactor factor)
{
    const LaneFactor w = broadcast(factor);
    const __m256d p = _mm256_set1_pd(kDoublePrimeValue);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d value = reduceLanes(multiplyLanes(load(values + i), w));
        store(values + count + i, value);
        store(quotients + count + i, _mm256_div_pd(value, p));
    }
    for (; i < count; ++i) {
        values[count + i] = reduceDoublePrime(multiplyDoublePrime(values[i], factor));
        quotients[count + i] = values[count + i] / kDoublePrimeValue;
    }
}

POLYCALC_LANES void loadValuesLanes(const std::int32_t* values, std::size_t count, double* x)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        store(x + i,
              _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i))));
    }
    for (; i < count; ++i) {
        x[i] = values[i];
    }
}

POLYCALC_LANES void loadScaledValuesLanes(const std::int32_t* values, std::size_t count,
                                          DoublePrimeFactor factor, double* x)
{
    const LaneFactor w = broadcast(factor);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d v =
            _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)));
        store(x + i, multiplyLanes(v, w));
    }
    for (; i < count; ++i) {
        x[i] = multiplyDoublePrime(values[i], factor);
    }
}

POLYCALC_LANES void multiplyPointsLanes(double* x, const double* y, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        store(x + i, multiplyLanes(load(x + i), load(y + i)));
    }
    for (; i < count; ++i) {
        x[i] = multiplyDoublePrime(x[i], y[i]);
    }
}

POLYCALC_LANES void reduceSymmetricLanes(const double* x, std::size_t count, double* to)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        store(to + i, reduceLanes(load(x + i)));
    }
    for (; i < count; ++i) {
        to[i] = reduceDoublePrime(x[i]);
    }
}

POLYCALC_LANES bool reduceToCoefficientsLanes(const double* x, std::size_t count, double scale,
                                              std::int32_t* to)
{
    const __m256d factor = _mm256_set1_pd(scale);
    const __m256d limit = _mm256_set1_pd(2147483648.0);
    const __m256d lowest = _mm256_set1_pd(-2147483648.0);
    __m256d fits = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d value = _mm256_mul_pd(reduceLanes(load(x + i)), factor);
        const __m256d within = _mm256_and_pd(_mm256_cmp_pd(value, limit, _CMP_LT_OQ),
                                             _mm256_cmp_pd(value, lowest, _CMP_GE_OQ));
        fits = _mm256_and_pd(fits, within);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm256_cvttpd_epi32(_mm256_and_pd(value, within)));
    }
    return _mm256_movemask_pd(fits) == 0xF &&
           DoublePrimeScalarPasses::reduceToCoefficients(x + i, count - i, scale, to + i);
}

#undef POLYCALC_LANES

// The levels of a node from half-size h down, as passes over its blocks.
std::size_t blocksAt(std::size_t s, std::size_t h)
{
    return s / (2 * h);
}

} // namespace

void DoublePrimeLanePasses::forwardNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                        std::size_t k, bool lazy)
{
    const DoublePrimeTwiddles& w = t.twiddles;
    std::size_t h = s / 2;
    for (; h >= 8; h /= 4, lazy = !lazy) {
        if (lazy) {
            forwardPairLanes<true>(w, x, blocksAt(s, h), h / 2, k * blocksAt(s, h));
        } else {
            forwardPairLanes<false>(w, x, blocksAt(s, h), h / 2, k * blocksAt(s, h));
        }
    }
    if (h == 4) {
        forwardLevelLanes(w, x, blocksAt(s, h), h, k * blocksAt(s, h));
    }
    forwardTailLanes(w, x, s, k * (s / 4));
}

void DoublePrimeLanePasses::inverseNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                        std::size_t k)
{
    const DoublePrimeTwiddles& w = t.twiddles;
    inverseTailLanes(w, x, s, k * (s / 4));
    std::size_t h = 4;
    // The levels left above the last two: one alone first when odd.
    if (std::countr_zero(s) % 2 == 1) {
        inverseLevelLanes(w, x, blocksAt(s, h), h, k * blocksAt(s, h));
        h = 8;
    }
    for (; h < s; h *= 4) {
        inversePairLanes(w, x, blocksAt(s, 2 * h), h, k * blocksAt(s, 2 * h));
    }
}

void DoublePrimeLanePasses::forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                         std::size_t k)
{
    forwardLevelLanes(t.twiddles, x, 1, s / 2, k);
}

void DoublePrimeLanePasses::forwardSplitTwice(const DoublePrimePasses& t, double* x,
                                              std::size_t s, std::size_t k, bool lazy)
{
    if (lazy) {
        forwardPairLanes<true>(t.twiddles, x, 1, s / 4, k);
    } else {
        forwardPairLanes<false>(t.twiddles, x, 1, s / 4, k);
    }
}

void DoublePrimeLanePasses::inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                         std::size_t k)
{
    inverseLevelLanes(t.twiddles, x, 1, s / 2, k);
}

void DoublePrimeLanePasses::inverseSplitTwice(const DoublePrimePasses& t, double* x,
                                              std::size_t s, std::size_t k)
{
    inversePairLanes(t.twiddles, x, 1, s / 4, k);
}

void DoublePrimeLanePasses::foldIntoFirstChild(const DoublePrimePasses& t, double* x,
                                               std::size_t s, std::size_t k)
{
    foldLanes(t.twiddles.forward.at(k), x, s / 2);
}

void DoublePrimeLanePasses::twistSecondChild(const DoublePrimePasses& t, double* x,
                                             std::size_t s, std::size_t k, std::size_t begin,
                                             std::size_t end)
{
    twistLanes(t.twiddles.forward.at(k), x, s / 2, begin, end);
}

void DoublePrimeLanePasses::halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                            std::size_t k, std::size_t begin, std::size_t end)
{
    halveLanes(t.twiddles.forward.at(k), x, s / 2, begin, end);
}

void DoublePrimeLanePasses::doubleLessFirstChild(const DoublePrimePasses& t, double* x,
                                                 std::size_t s, std::size_t k)
{
    doubleLessLanes(t.twiddles.forward.at(k), x, s / 2);
}

void DoublePrimeLanePasses::multiplyTwiddles(double* values, double* quotients,
                                             std::size_t count, DoublePrimeFactor factor)
{
    multiplyTwiddlesLanes(values, quotients, count, factor);
}

void DoublePrimeLanePasses::loadValues(const std::int32_t* values, std::size_t count, double* x)
{
    loadValuesLanes(values, count, x);
}

void DoublePrimeLanePasses::loadScaledValues(const std::int32_t* values, std::size_t count,
                                             DoublePrimeFactor factor, double* x)
{
    loadScaledValuesLanes(values, count, factor, x);
}

void DoublePrimeLanePasses::multiplyPoints(double* x, const double* y, std::size_t count)
{
    multiplyPointsLanes(x, y, count);
}

void DoublePrimeLanePasses::reduceSymmetric(const double* x, std::size_t count, double* to)
{
    reduceSymmetricLanes(x, count, to);
}

bool DoublePrimeLanePasses::reduceToCoefficients(const double* x, std::size_t count, double scale,
                                                 std::int32_t* to)
{
    return reduceToCoefficientsLanes(x, count, scale, to);
}

bool doublePrimeLanesRun()
{
    static const bool run =
        __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    return run;
}

#endif
