// The passes on eight 32-bit lanes. The build compiles this file for AVX2
// (CMakeLists.txt), and the dispatch runs it only where the processor has
// AVX2; it calls no inline function of another file, so no copy of one
// compiled for AVX2 can reach code that runs without it.
#include "core/transforms/small_prime_passes.h"

#ifdef POLYCALC_SMALL_LANES

#include "core/transforms/small_prime_lane_kernels.h"

#include <immintrin.h>

namespace {

// The V of SmallPrimeLaneKernels for AVX2: eight unsigned 32-bit lanes in one __m256i, with every
// operation but multiply a single intrinsic.
struct Avx2 {
    using Vector = __m256i;
    static constexpr std::size_t kCount = 8;

    static Vector load(const std::uint32_t* at)
    {
        // Unaligned loads and stores, so block starts and row offsets need no 32-byte alignment.
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static void store(std::uint32_t* at, Vector v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
    }
    static Vector splat(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static Vector add(Vector x, Vector y) { return _mm256_add_epi32(x, y); }
    static Vector sub(Vector x, Vector y) { return _mm256_sub_epi32(x, y); }
    // This is an unsigned minimum, which the kernels' reduce relies on: a wrapped x - p compares
    // larger than x.
    static Vector min(Vector x, Vector y) { return _mm256_min_epu32(x, y); }
    static Vector bitAnd(Vector x, Vector y) { return _mm256_and_si256(x, y); }
    static Vector shiftRight(Vector x, int bits) { return _mm256_srli_epi32(x, bits); }
    // An arithmetic shift by 31 spreads the sign bit: all ones for a negative int32, zero
    // otherwise. So bitAnd with p adds p to negative lanes only.
    static Vector signMask(Vector x) { return _mm256_srai_epi32(x, 31); }

    // x·y / R mod p in [0, p) per lane: even and odd lanes take separate
    // 32×32→64 products, and the high halves are blended back together.
    static Vector multiply(Vector x, Vector y, Vector p, Vector inverse)
    {
        // _mm256_mul_epu32 multiplies only the low 32 bits of each 64-bit half, that is, the even
        // lanes. Shifting both operands right by 32 moves the odd lanes there.
        const Vector productEven = _mm256_mul_epu32(x, y);
        const Vector productOdd =
            _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(y, 32));
        // The inner product's low 32 bits are the product's low half times p^-1, the m of
        // SmallMontgomery::multiply. The outer multiply reads only those 32 bits again, so each
        // 64-bit half ends up holding m·p.
        const Vector correctionEven = _mm256_mul_epu32(_mm256_mul_epu32(productEven, inverse), p);
        const Vector correctionOdd = _mm256_mul_epu32(_mm256_mul_epu32(productOdd, inverse), p);
        // Blend mask 0xAA takes the odd 32-bit lanes from the second operand, where the odd
        // products' high halves already sit. The even high halves are shifted down into the even
        // lanes.
        const Vector high =
            _mm256_blend_epi32(_mm256_srli_epi64(productEven, 32), productOdd, 0xAA);
        const Vector correction =
            _mm256_blend_epi32(_mm256_srli_epi64(correctionEven, 32), correctionOdd, 0xAA);
        const Vector difference = _mm256_sub_epi32(high, correction);
        // high - correction lies in (-p, p). If it wrapped, adding p gives the true value below p,
        // which is the smaller unsigned one. Otherwise difference is already below p and
        // difference + p, below 2p < 2^32, is larger.
        return _mm256_min_epu32(difference, _mm256_add_epi32(difference, p));
    }
};

using Kernels = SmallPrimeLaneKernels<Avx2>;
using Vector = Avx2::Vector;
constexpr std::size_t kLanes = Avx2::kCount;

// The three last forward levels (h = 4, 2, 1) and the three first inverse
// ones pair values inside runs of eight. Each block of 64 values, read as
// eight rows, is transposed so that those pairs fall between whole vectors.
// The forward transform leaves the block transposed, which the pointwise
// product does not mind and the inverse transform undoes.
[[gnu::always_inline]] inline void transpose(Vector (&r)[kLanes])
{
    // These are three rounds of an 8×8 transpose of 32-bit values: interleave neighbouring rows by
    // 32 bits, then pairs of those by 64 bits, then swap 128-bit halves. Afterwards r[i] holds the
    // i-th value of every original row.
    Vector t[kLanes];
    for (std::size_t i = 0; i < kLanes; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    Vector s[kLanes];
    for (std::size_t i = 0; i < kLanes; i += 4) {
        s[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        s[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        s[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        s[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2x128_si256(s[i], s[i + 4], 0x20);
        r[i + 4] = _mm256_permute2x128_si256(s[i], s[i + 4], 0x31);
    }
}

// n must be a multiple of 64. After the transpose, lane k of row i holds x[start + 8k + i]. The
// levels h = 4, 2, 1 therefore pair whole rows i and i + h, and every lane of a row shares the
// twiddle index j = i mod 2h, hence the splatted twiddle.
void forwardTail(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    const Kernels::Field f = Kernels::field(t);
    for (std::size_t start = 0; start < n; start += kSmallPrimeTailBlock) {
        Vector r[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) {
            r[i] = Avx2::load(x + start + kLanes * i);
        }
        transpose(r);
        // h /= 2 from 1 gives 0, which ends the loop after level 1.
        for (std::size_t h = 4; h >= 1; h /= 2) {
            for (std::size_t i = 0; i + h < kLanes; ++i) {
                const std::size_t j = i % (2 * h);
                if (j >= h) {
                    continue;
                }
                const Vector u = r[i];
                const Vector v = r[i + h];
                r[i] = Kernels::sum(u, v, f.p);
                const Vector difference = Kernels::lazyDifference(u, v, f.p);
                // At h = 1 the twiddle would be w[1], the zeroth power, so multiplying would only
                // reduce. The lazy difference in (0, 2p) is reduced directly instead.
                r[i + h] = h == 1 ? Kernels::reduce(difference, f.p)
                                  : f.multiply(difference, Avx2::splat(t.forward[h + j]));
            }
        }
        for (std::size_t i = 0; i < kLanes; ++i) {
            Avx2::store(x + start + kLanes * i, r[i]);
        }
    }
}

void inverseTail(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    const Kernels::Field f = Kernels::field(t);
    for (std::size_t start = 0; start < n; start += kSmallPrimeTailBlock) {
        Vector r[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) {
            r[i] = Avx2::load(x + start + kLanes * i);
        }
        // Levels 1, 2, 4 run on the rows as the forward tail left them. Only then does the
        // transpose restore each block's layout for the wider levels.
        for (std::size_t h = 1; h < kLanes; h *= 2) {
            for (std::size_t i = 0; i + h < kLanes; ++i) {
                const std::size_t j = i % (2 * h);
                if (j >= h) {
                    continue;
                }
                const Vector u = r[i];
                const Vector v =
                    h == 1 ? r[i + h] : f.multiply(r[i + h], Avx2::splat(t.inverse[h + j]));
                r[i] = Kernels::sum(u, v, f.p);
                r[i + h] = Kernels::difference(u, v, f.p);
            }
        }
        transpose(r);
        for (std::size_t i = 0; i < kLanes; ++i) {
            Avx2::store(x + start + kLanes * i, r[i]);
        }
    }
}

} // namespace

// Pairs of levels while the lower one is a whole vector, a single level
// left when their count is odd, then the tail of three (or, below a block of
// 64, the scalar levels).
void SmallPrimeLanePasses::forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                           std::size_t n)
{
    // For example, n = 128 pairs at h = 64 (levels 64, 32) and h = 16 (16, 8), leaving h = 4 for
    // forwardTail's 4, 2, 1. For n = 64 the pair at 32 leaves h = 8, the single level run before
    // the tail.
    std::size_t h = n / 2;
    for (; h >= 2 * kLanes; h /= 4) {
        Kernels::forwardLevelPair(t, x, n, h);
    }
    // Below 64 points there is no block for the tail. n = 32 does its pair at 16, then scalar
    // levels 4, 2, 1; n ≤ 16 runs every level scalar.
    if (n < kSmallPrimeTailBlock) {
        for (; h >= 1; h /= 2) {
            SmallPrimeScalarPasses::forwardLevel(t, x, n, h);
        }
        return;
    }
    if (h == kLanes) {
        Kernels::forwardLevel(t, x, n, h);
    }
    forwardTail(t, x, n);
}

void SmallPrimeLanePasses::inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x,
                                           std::size_t n)
{
    if (n < kSmallPrimeTailBlock) {
        SmallPrimeScalarPasses::inverseByLevels(t, x, n);
        return;
    }
    // For example, n = 128: the tail does 1, 2, 4, the pair at 16 does 8 and 16, the pair at 64
    // does 32 and 64, and h reaches 128 with no level left. For n = 64 the loop stops after the
    // first pair, and the single level 32 follows.
    inverseTail(t, x, n);
    std::size_t h = kLanes;
    for (; 2 * h < n; h *= 4) {
        Kernels::inverseLevelPair(t, x, n, 2 * h);
    }
    if (h < n) {
        Kernels::inverseLevel(t, x, n, h);
    }
}

void SmallPrimeLanePasses::forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                                        std::size_t h)
{
    // A level below eight cannot fill a vector, so it runs scalar.
    if (h < kLanes) {
        SmallPrimeScalarPasses::forwardLevel(t, x, n, h);
        return;
    }
    Kernels::forwardLevel(t, x, n, h);
}

void SmallPrimeLanePasses::inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                                        std::size_t h)
{
    if (h < kLanes) {
        SmallPrimeScalarPasses::inverseLevel(t, x, n, h);
        return;
    }
    Kernels::inverseLevel(t, x, n, h);
}

void SmallPrimeLanePasses::forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                            std::size_t n, std::size_t h)
{
    Kernels::forwardLevelPair(t, x, n, h);
}

void SmallPrimeLanePasses::inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x,
                                            std::size_t n, std::size_t h)
{
    Kernels::inverseLevelPair(t, x, n, h);
}

void SmallPrimeLanePasses::forwardLevelPairFromLowerHalf(const SmallPrimePasses& t,
                                                         std::uint32_t* x, std::size_t n)
{
    Kernels::forwardLevelPairFromLowerHalf(t, x, n);
}

void SmallPrimeLanePasses::multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x,
                                          const std::uint32_t* y, std::size_t n)
{
    const std::size_t i = Kernels::multiplyPoints(t, x, y, n);
    // The scalar kind gets the points past the last whole vector, fewer than eight.
    SmallPrimeScalarPasses::multiplyPoints(t, x + i, y + i, n - i);
}

void SmallPrimeLanePasses::multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to,
                                              const std::uint32_t* x, std::uint32_t c,
                                              std::size_t n)
{
    const std::size_t i = Kernels::multiplyByConstant(t, to, x, c, n);
    SmallPrimeScalarPasses::multiplyByConstant(t, to + i, x + i, c, n - i);
}

void SmallPrimeLanePasses::foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                              std::size_t n, std::size_t count)
{
    // count is rounded down to whole vectors; count = 21 gives 16 vector points and 5 scalar ones.
    // The scalar call gets the full n so that it finds the same half from its shifted x.
    const std::size_t whole = count / kLanes * kLanes;
    Kernels::foldIntoFirstChild(t, x, n / 2, whole);
    SmallPrimeScalarPasses::foldIntoFirstChild(t, x + whole, n, count - whole);
}

void SmallPrimeLanePasses::twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x,
                                            std::size_t n, std::size_t begin, std::size_t end)
{
    // Unlike the fold, begin and end go to the vector loop unchanged, so here they must be
    // multiples of 8.
    Kernels::twistSecondChild(t, x, n / 2, begin, end);
}

void SmallPrimeLanePasses::halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                           std::size_t n, std::size_t begin, std::size_t end)
{
    Kernels::halveFirstChild(t, x, n / 2, begin, end);
}

void SmallPrimeLanePasses::doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x,
                                                std::size_t n)
{
    Kernels::doubleLessFirstChild(t, x, n / 2);
}

void SmallPrimeLanePasses::reduceValues(const SmallPrimePasses& t, const std::int32_t* values,
                                        std::size_t count, std::uint32_t* image)
{
    // The double correction takes p above 2^30.
    const std::size_t i =
        t.f.p > (std::uint32_t{1} << 30) ? Kernels::reduceValues(t.f.p, values, count, image) : 0;
    // With p at most 2^30, i stays 0 and the scalar kind reduces every value. Otherwise it takes
    // only the fewer than eight left over.
    SmallPrimeScalarPasses::reduceValues(t, values + i, count - i, image + i);
}

bool smallPrimeLanesRun()
{
    // As a function-local static, the CPU feature test runs once, on the first call, and later
    // calls return the stored answer.
    static const bool run = __builtin_cpu_supports("avx2") != 0;
    return run;
}

#endif
