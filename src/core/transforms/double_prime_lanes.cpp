// The passes on four double lanes. The build compiles this file for AVX2 and
// FMA (CMakeLists.txt), and the dispatch runs it only where the processor has
// both; it calls no inline function of another file, so no copy of one
// compiled for them can reach code that runs without them. Its values keep
// the bounds of the scalar passes (double_prime_scalar.cpp).
#include "core/transforms/double_prime_passes.h"

#ifdef POLYCALC_DOUBLE_LANES

#include "core/transforms/double_prime_lane_kernels.h"

#include <immintrin.h>

namespace {

struct Avx2 {
    using Vector = __m256d;
    static constexpr std::size_t kCount = 4;

    static Vector load(const double* at) { return _mm256_loadu_pd(at); }
    static void store(double* at, Vector v) { _mm256_storeu_pd(at, v); }
    static Vector splat(double v) { return _mm256_set1_pd(v); }
    static Vector add(Vector x, Vector y) { return _mm256_add_pd(x, y); }
    static Vector sub(Vector x, Vector y) { return _mm256_sub_pd(x, y); }
    static Vector mul(Vector x, Vector y) { return _mm256_mul_pd(x, y); }
    static Vector div(Vector x, Vector y) { return _mm256_div_pd(x, y); }
    static Vector fmadd(Vector a, Vector b, Vector c) { return _mm256_fmadd_pd(a, b, c); }
    static Vector fmsub(Vector a, Vector b, Vector c) { return _mm256_fmsub_pd(a, b, c); }
    static Vector fnmadd(Vector a, Vector b, Vector c) { return _mm256_fnmadd_pd(a, b, c); }
    static Vector fromInt32(const std::int32_t* at)
    {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
};

using Kernels = DoublePrimeLaneKernels<Avx2>;
using Vector = Avx2::Vector;
using Factor = Kernels::Factor;

// (at[0], at[0], at[1], at[1]).
Vector loadPairSpread(const double* at)
{
    return _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(at)), 0x50);
}

// (w_k, w_k, w_k+1, w_k+1), and w_k ... w_k+3.
Factor factorPairs(const DoublePrimeTable& table, std::size_t k)
{
    return {loadPairSpread(table.values + k), loadPairSpread(table.quotients + k)};
}

Factor factors(const DoublePrimeTable& table, std::size_t k)
{
    return {Avx2::load(table.values + k), Avx2::load(table.quotients + k)};
}

// The levels of a node from half-size h down, as passes over its blocks.
std::size_t blocksAt(std::size_t s, std::size_t h)
{
    return s / (2 * h);
}

// The last two levels (h = 2 and 1) on runs of eight values, whose first
// four are the level's node k2 (the next four k2 + 1). The values are
// regrouped so that each level pairs whole vectors: (x0 x1 x4 x5) with
// (x2 x3 x6 x7), then (x0 x2 x4 x6) with (x1 x3 x5 x7), in which order the
// run is left.
void forwardTail(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    const std::size_t k2 = k * (s / 4);
    for (std::size_t g = 0; g < s / 8; ++g) {
        const std::size_t node = k2 + 2 * g;
        double* at = x + 8 * g;
        const Vector first = Avx2::load(at);
        const Vector second = Avx2::load(at + 4);
        const Vector lo = Kernels::reduce(_mm256_permute2f128_pd(first, second, 0x20));
        const Vector hi = Kernels::multiply(_mm256_permute2f128_pd(first, second, 0x31),
                                            factorPairs(t.forward, node));
        const Vector sum = _mm256_add_pd(lo, hi);
        const Vector difference = _mm256_sub_pd(lo, hi);
        const Vector even = _mm256_unpacklo_pd(sum, difference);
        const Vector odd =
            Kernels::multiply(_mm256_unpackhi_pd(sum, difference), factors(t.forward, 2 * node));
        Avx2::store(at, _mm256_add_pd(even, odd));
        Avx2::store(at + 4, _mm256_sub_pd(even, odd));
    }
}

void inverseTail(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k)
{
    const std::size_t k2 = k * (s / 4);
    for (std::size_t g = 0; g < s / 8; ++g) {
        const std::size_t node = k2 + 2 * g;
        double* at = x + 8 * g;
        const Vector even = Avx2::load(at);
        const Vector odd = Avx2::load(at + 4);
        const Vector sum = _mm256_add_pd(even, odd);
        const Vector difference =
            Kernels::multiply(_mm256_sub_pd(even, odd), factors(t.inverse, 2 * node));
        const Vector lo = _mm256_unpacklo_pd(sum, difference);
        const Vector hi = _mm256_unpackhi_pd(sum, difference);
        const Vector loSum = Kernels::reduce(_mm256_add_pd(lo, hi));
        const Vector hiDifference =
            Kernels::multiply(_mm256_sub_pd(lo, hi), factorPairs(t.inverse, node));
        Avx2::store(at, _mm256_permute2f128_pd(loSum, hiDifference, 0x20));
        Avx2::store(at + 4, _mm256_permute2f128_pd(loSum, hiDifference, 0x31));
    }
}

// Coefficients from values within 8p: each one's symmetric residue times
// scale, as a 32-bit value where it fits and zero where not, noting whether
// every one fit (reduceToCoefficients).
class CoefficientWriter {
  public:
    explicit CoefficientWriter(double scale) : factor_(_mm256_set1_pd(scale)) {}

    void write(std::int32_t* to, Vector x)
    {
        const Vector value = _mm256_mul_pd(Kernels::reduce(x), factor_);
        const Vector within = _mm256_and_pd(_mm256_cmp_pd(value, limit_, _CMP_LT_OQ),
                                            _mm256_cmp_pd(value, lowest_, _CMP_GE_OQ));
        fits_ = _mm256_and_pd(fits_, within);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm256_cvttpd_epi32(_mm256_and_pd(value, within)));
    }

    bool allFit() const { return _mm256_movemask_pd(fits_) == 0xF; }

  private:
    Vector factor_;
    Vector limit_ = _mm256_set1_pd(2147483648.0);
    Vector lowest_ = _mm256_set1_pd(-2147483648.0);
    Vector fits_ = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
};

void forwardLevel(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t h,
                  std::size_t k0)
{
    Kernels::forwardLevel(w, x, blocks, h, k0);
}

void inverseLevel(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t h,
                  std::size_t k0)
{
    Kernels::inverseLevel(w, x, blocks, h, k0);
}

void forwardPair(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t q,
                 std::size_t k0, bool lazy)
{
    if (lazy) {
        Kernels::forwardPair<true>(w, x, blocks, q, k0);
    } else {
        Kernels::forwardPair<false>(w, x, blocks, q, k0);
    }
}

void inversePair(const DoublePrimeTable& w, double* x, std::size_t blocks, std::size_t q,
                 std::size_t k0)
{
    Kernels::inversePair(w, x, blocks, q, k0);
}

} // namespace

// Pairs of levels down to the last two, a single level between when their
// count is odd; a pair reduces after kLazyPairs lazy ones.
void DoublePrimeLanePasses::forwardNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                        std::size_t k, std::size_t lazyPairs)
{
    std::size_t h = s / 2;
    for (; h >= 8; h /= 4) {
        const bool lazy = lazyPairs > 0;
        forwardPair(t.forward, x, blocksAt(s, h), h / 2, k * blocksAt(s, h), lazy);
        lazyPairs = lazy ? lazyPairs - 1 : kLazyPairs;
    }
    if (h == 4) {
        forwardLevel(t.forward, x, blocksAt(s, h), h, k * blocksAt(s, h));
    }
    forwardTail(t, x, s, k);
}

void DoublePrimeLanePasses::inverseNode(const DoublePrimePasses& t, double* x, std::size_t s,
                                        std::size_t k)
{
    inverseTail(t, x, s, k);
    std::size_t h = 4;
    // The levels left above the last two: one alone first when odd.
    if (__builtin_ctzll(s) % 2 == 1) {
        inverseLevel(t.inverse, x, blocksAt(s, h), h, k * blocksAt(s, h));
        h = 8;
    }
    for (; h < s; h *= 4) {
        inversePair(t.inverse, x, blocksAt(s, 2 * h), h, k * blocksAt(s, 2 * h));
    }
}

void DoublePrimeLanePasses::forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                         std::size_t k)
{
    forwardLevel(t.forward, x, 1, s / 2, k);
}

void DoublePrimeLanePasses::forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,
                                              std::size_t k, bool lazy, std::size_t filled)
{
    const std::size_t q = s / 4;
    if (filled > 3 * q) {
        forwardPair(t.forward, x, 1, q, k, lazy);
    } else if (lazy) {
        Kernels::forwardPairOverZeros<true>(t.forward, x, q, k, filled);
    } else {
        Kernels::forwardPairOverZeros<false>(t.forward, x, q, k, filled);
    }
}

void DoublePrimeLanePasses::inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s,
                                         std::size_t k)
{
    inverseLevel(t.inverse, x, 1, s / 2, k);
}

void DoublePrimeLanePasses::inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s,
                                              std::size_t k)
{
    inversePair(t.inverse, x, 1, s / 4, k);
}

void DoublePrimeLanePasses::foldIntoFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                               std::size_t k, std::size_t end)
{
    Kernels::foldIntoFirstChild({t.forward.values[k], t.forward.quotients[k]}, x, s / 2, end);
}

void DoublePrimeLanePasses::twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                             std::size_t k, std::size_t begin, std::size_t end)
{
    Kernels::twistSecondChild({t.forward.values[k], t.forward.quotients[k]}, x, s / 2, begin, end);
}

void DoublePrimeLanePasses::halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s,
                                            std::size_t k, std::size_t begin, std::size_t end)
{
    Kernels::halveFirstChild({t.forward.values[k], t.forward.quotients[k]}, x, s / 2, begin, end);
}

void DoublePrimeLanePasses::doubleLessFirstChild(const DoublePrimePasses& t, double* x,
                                                 std::size_t s, std::size_t k)
{
    Kernels::doubleLessFirstChild({t.forward.values[k], t.forward.quotients[k]}, x, s / 2);
}

void DoublePrimeLanePasses::multiplyTwiddles(double* values, double* quotients, std::size_t count,
                                             DoublePrimeFactor factor)
{
    if (count < Avx2::kCount) {
        DoublePrimeScalarPasses::multiplyTwiddles(values, quotients, count, factor);
        return;
    }
    Kernels::multiplyTwiddles(values, quotients, count, factor);
}

void DoublePrimeLanePasses::loadValues(const std::int32_t* values, std::size_t count, double* x)
{
    const std::size_t i = Kernels::loadValues(values, count, x);
    DoublePrimeScalarPasses::loadValues(values + i, count - i, x + i);
}

void DoublePrimeLanePasses::loadScaledValues(const std::int32_t* values, std::size_t count,
                                             DoublePrimeFactor factor, double* x)
{
    const std::size_t i = Kernels::loadScaledValues(values, count, factor, x);
    DoublePrimeScalarPasses::loadScaledValues(values + i, count - i, factor, x + i);
}

void DoublePrimeLanePasses::multiplyPoints(double* x, const double* y, std::size_t count)
{
    const std::size_t i = Kernels::multiplyPoints(x, y, count);
    DoublePrimeScalarPasses::multiplyPoints(x + i, y + i, count - i);
}

void DoublePrimeLanePasses::reduceSymmetric(const double* x, std::size_t count, double* to)
{
    const std::size_t i = Kernels::reduceSymmetric(x, count, to);
    DoublePrimeScalarPasses::reduceSymmetric(x + i, count - i, to + i);
}

bool DoublePrimeLanePasses::reduceToCoefficients(const double* x, std::size_t count, double scale,
                                                 std::int32_t* to)
{
    CoefficientWriter writer(scale);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        writer.write(to + i, Avx2::load(x + i));
    }
    return writer.allFit() &&
           DoublePrimeScalarPasses::reduceToCoefficients(x + i, count - i, scale, to + i);
}

// The second half's values below size go out as they are formed, but for
// the last few, short of a vector, which wait in x for the scalar pass.
bool DoublePrimeLanePasses::inverseSplitToCoefficients(double* x, std::size_t s, std::size_t size,
                                                       double scale, std::int32_t* to)
{
    const std::size_t half = s / 2;
    const std::size_t whole = (size - half) / 4 * 4;
    double* hi = x + half;
    CoefficientWriter writer(scale);
    std::size_t j = 0;
    for (; j < whole; j += 4) {
        const Vector u = Avx2::load(x + j);
        const Vector v = Avx2::load(hi + j);
        writer.write(to + j, _mm256_add_pd(u, v));
        writer.write(to + half + j, _mm256_sub_pd(u, v));
    }
    for (; j < half; j += 4) {
        const Vector u = Avx2::load(x + j);
        const Vector v = Avx2::load(hi + j);
        writer.write(to + j, _mm256_add_pd(u, v));
        if (j < size - half) {
            Avx2::store(hi + j, _mm256_sub_pd(u, v));
        }
    }
    return writer.allFit() && DoublePrimeScalarPasses::reduceToCoefficients(
                                  hi + whole, size - half - whole, scale, to + half + whole);
}

bool doublePrimeLanesRun()
{
    static const bool run =
        __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    return run;
}

#endif
