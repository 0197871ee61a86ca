#include "core/transforms/small_prime_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(POLYCALC_NO_VECTORISE)
#include <immintrin.h>
#define POLYCALC_SMALL_LANES 1
#endif

#include <algorithm>

namespace {

constexpr std::size_t kLanes = kSmallPrimeLanes;
constexpr std::size_t kTailBlock = kSmallPrimeTailBlock;

// ---- Scalar ----

void forwardLevelScalar(const SmallMontgomery& f, std::uint32_t* x, std::size_t n, std::size_t h,
                        const std::uint32_t* w)
{
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint32_t u = lo[j];
            const std::uint32_t v = hi[j];
            lo[j] = f.add(u, v);
            hi[j] = f.multiply(u - v + f.p, w[h + j]);
        }
    }
}

void inverseLevelScalar(const SmallMontgomery& f, std::uint32_t* x, std::size_t n, std::size_t h,
                        const std::uint32_t* w)
{
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; ++j) {
            const std::uint32_t u = lo[j];
            const std::uint32_t v = f.multiply(hi[j], w[h + j]);
            lo[j] = f.add(u, v);
            hi[j] = f.add(u, f.p - v);
        }
    }
}

void multiplyPointsScalar(const SmallMontgomery& f, std::uint32_t* x, const std::uint32_t* y,
                          std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = f.multiply(x[i], y[i]);
    }
}

void multiplyByConstantScalar(const SmallMontgomery& f, std::uint32_t* to, const std::uint32_t* x,
                              std::uint32_t c, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        to[i] = f.multiply(x[i], c);
    }
}

// ---- Lanes ----

#ifdef POLYCALC_SMALL_LANES

constexpr bool kLanesBuilt = true;

// The same arithmetic on eight lanes. A sum or difference below 2p is reduced
// by taking the unsigned minimum of it and of it minus p (which wraps to a
// large value when it would be negative).
[[gnu::target("avx2")]] inline __m256i reduceLanes(__m256i x, __m256i p)
{
    return _mm256_min_epu32(x, _mm256_sub_epi32(x, p));
}

// x·y / R mod p in [0, p) per lane: even and odd lanes take separate 32×32→64
// products, and the high halves are blended back together.
[[gnu::target("avx2")]] inline __m256i multiplyLanes(__m256i x, __m256i y, __m256i p,
                                                     __m256i inverse)
{
    const __m256i productEven = _mm256_mul_epu32(x, y);
    const __m256i productOdd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(y, 32));
    const __m256i correctionEven = _mm256_mul_epu32(_mm256_mul_epu32(productEven, inverse), p);
    const __m256i correctionOdd = _mm256_mul_epu32(_mm256_mul_epu32(productOdd, inverse), p);
    const __m256i high = _mm256_blend_epi32(_mm256_srli_epi64(productEven, 32), productOdd, 0xAA);
    const __m256i correction =
        _mm256_blend_epi32(_mm256_srli_epi64(correctionEven, 32), correctionOdd, 0xAA);
    const __m256i difference = _mm256_sub_epi32(high, correction);
    return _mm256_min_epu32(difference, _mm256_add_epi32(difference, p));
}

// u - v + p, in (0, 2p): unreduced, as a Montgomery product takes it.
[[gnu::target("avx2")]] inline __m256i lazyDifferenceLanes(__m256i u, __m256i v, __m256i p)
{
    return _mm256_add_epi32(_mm256_sub_epi32(u, v), p);
}

// u + v and u - v modulo p, reduced.
[[gnu::target("avx2")]] inline __m256i sumLanes(__m256i u, __m256i v, __m256i p)
{
    return reduceLanes(_mm256_add_epi32(u, v), p);
}

[[gnu::target("avx2")]] inline __m256i differenceLanes(__m256i u, __m256i v, __m256i p)
{
    return reduceLanes(lazyDifferenceLanes(u, v, p), p);
}

[[gnu::target("avx2")]] void forwardLevelLanes(const SmallMontgomery& f, std::uint32_t* x,
                                               std::size_t n, std::size_t h, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; j += kLanes) {
            const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + j));
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + j));
            const __m256i twiddle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + h + j));
            const __m256i sum = reduceLanes(_mm256_add_epi32(u, v), p);
            const __m256i difference = lazyDifferenceLanes(u, v, p);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo + j), sum);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(hi + j),
                                multiplyLanes(difference, twiddle, p, inverse));
        }
    }
}

[[gnu::target("avx2")]] void inverseLevelLanes(const SmallMontgomery& f, std::uint32_t* x,
                                               std::size_t n, std::size_t h, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* lo = x + start;
        std::uint32_t* hi = lo + h;
        for (std::size_t j = 0; j < h; j += kLanes) {
            const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + j));
            const __m256i twiddle = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + h + j));
            const __m256i v = multiplyLanes(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + j)), twiddle, p, inverse);
            const __m256i sum = reduceLanes(_mm256_add_epi32(u, v), p);
            const __m256i difference = differenceLanes(u, v, p);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo + j), sum);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(hi + j), difference);
        }
    }
}

[[gnu::target("avx2")]] void multiplyPointsLanes(const SmallMontgomery& f, std::uint32_t* x,
                                                 const std::uint32_t* y, std::size_t n)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m256i product =
            multiplyLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + i)), p, inverse);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + i), product);
    }
    multiplyPointsScalar(f, x + i, y + i, n - i);
}

[[gnu::target("avx2")]] void multiplyByConstantLanes(const SmallMontgomery& f, std::uint32_t* to,
                                                     const std::uint32_t* x, std::uint32_t c,
                                                     std::size_t n)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(c));
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m256i product = multiplyLanes(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), factor, p, inverse);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), product);
    }
    multiplyByConstantScalar(f, to + i, x + i, c, n - i);
}

[[gnu::target("avx2")]] inline __m256i load(const std::uint32_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline void store(std::uint32_t* at, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Two levels in one pass, h and h / 2 (forward) or h / 2 and h (inverse), for
// h / 2 >= 8: each group of four values a quarter block apart goes through
// both, which halves the passes over memory.
[[gnu::target("avx2")]] void forwardPairLanes(const SmallMontgomery& f, std::uint32_t* x,
                                              std::size_t n, std::size_t h, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    const std::size_t q = h / 2;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* x0 = x + start;
        std::uint32_t* x1 = x0 + q;
        std::uint32_t* x2 = x0 + h;
        std::uint32_t* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += kLanes) {
            const __m256i a = load(x0 + j);
            const __m256i b = load(x1 + j);
            const __m256i c = load(x2 + j);
            const __m256i d = load(x3 + j);
            const __m256i ac = sumLanes(a, c, p);
            const __m256i bd = sumLanes(b, d, p);
            const __m256i acDifference =
                multiplyLanes(lazyDifferenceLanes(a, c, p), load(w + h + j), p, inverse);
            const __m256i bdDifference =
                multiplyLanes(lazyDifferenceLanes(b, d, p), load(w + h + q + j), p, inverse);
            const __m256i twiddle = load(w + q + j);
            store(x0 + j, sumLanes(ac, bd, p));
            store(x1 + j, multiplyLanes(lazyDifferenceLanes(ac, bd, p), twiddle, p, inverse));
            store(x2 + j, sumLanes(acDifference, bdDifference, p));
            store(x3 + j, multiplyLanes(lazyDifferenceLanes(acDifference, bdDifference, p), twiddle,
                                        p, inverse));
        }
    }
}

// The top two levels of a transform of n points whose upper half is zero:
// the same butterflies with c = d = 0, the upper half written, never read.
[[gnu::target("avx2")]] void forwardPairFromLowerHalfLanes(const SmallMontgomery& f,
                                                           std::uint32_t* x, std::size_t n,
                                                           const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    const std::size_t h = n / 2;
    const std::size_t q = n / 4;
    std::uint32_t* x0 = x;
    std::uint32_t* x1 = x0 + q;
    std::uint32_t* x2 = x0 + h;
    std::uint32_t* x3 = x2 + q;
    for (std::size_t j = 0; j < q; j += kLanes) {
        const __m256i a = load(x0 + j);
        const __m256i b = load(x1 + j);
        const __m256i aTwisted = multiplyLanes(a, load(w + h + j), p, inverse);
        const __m256i bTwisted = multiplyLanes(b, load(w + h + q + j), p, inverse);
        const __m256i twiddle = load(w + q + j);
        store(x0 + j, sumLanes(a, b, p));
        store(x1 + j, multiplyLanes(lazyDifferenceLanes(a, b, p), twiddle, p, inverse));
        store(x2 + j, sumLanes(aTwisted, bTwisted, p));
        store(x3 + j,
              multiplyLanes(lazyDifferenceLanes(aTwisted, bTwisted, p), twiddle, p, inverse));
    }
}

[[gnu::target("avx2")]] void inversePairLanes(const SmallMontgomery& f, std::uint32_t* x,
                                              std::size_t n, std::size_t h, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    const std::size_t q = h / 2;
    for (std::size_t start = 0; start < n; start += 2 * h) {
        std::uint32_t* x0 = x + start;
        std::uint32_t* x1 = x0 + q;
        std::uint32_t* x2 = x0 + h;
        std::uint32_t* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += kLanes) {
            const __m256i twiddle = load(w + q + j);
            const __m256i a = load(x0 + j);
            const __m256i b = multiplyLanes(load(x1 + j), twiddle, p, inverse);
            const __m256i c = load(x2 + j);
            const __m256i d = multiplyLanes(load(x3 + j), twiddle, p, inverse);
            const __m256i ab = sumLanes(a, b, p);
            const __m256i abDifference = differenceLanes(a, b, p);
            const __m256i cd = multiplyLanes(sumLanes(c, d, p), load(w + h + j), p, inverse);
            const __m256i cdDifference =
                multiplyLanes(differenceLanes(c, d, p), load(w + h + q + j), p, inverse);
            store(x0 + j, sumLanes(ab, cd, p));
            store(x2 + j, differenceLanes(ab, cd, p));
            store(x1 + j, sumLanes(abDifference, cdDifference, p));
            store(x3 + j, differenceLanes(abDifference, cdDifference, p));
        }
    }
}

// The passes of the truncated transforms (see there), on [begin, end) with
// bounds that are multiples of eight.
[[gnu::target("avx2")]] void foldLanes(const SmallMontgomery& f, std::uint32_t* x, std::size_t half,
                                       std::size_t begin, std::size_t end)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    for (std::size_t j = begin; j < end; j += kLanes) {
        store(x + j, sumLanes(load(x + j), load(x + j + half), p));
    }
}

[[gnu::target("avx2")]] void twistDifferencesLanes(const SmallMontgomery& f, std::uint32_t* x,
                                                   std::size_t half, std::size_t begin,
                                                   std::size_t end, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    for (std::size_t j = begin; j < end; j += kLanes) {
        const __m256i difference = lazyDifferenceLanes(load(x + j), load(x + j + half), p);
        store(x + j + half, multiplyLanes(difference, load(w + half + j), p, inverse));
    }
}

[[gnu::target("avx2")]] void halveSumsLanes(const SmallMontgomery& f, std::uint32_t* x,
                                            std::size_t half, std::size_t begin, std::size_t end)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i halfP = _mm256_set1_epi32(static_cast<int>((f.p + 1) / 2));
    for (std::size_t j = begin; j < end; j += kLanes) {
        const __m256i sum = sumLanes(load(x + j), load(x + j + half), p);
        const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(sum, one), one);
        store(x + j, _mm256_add_epi32(_mm256_srli_epi32(sum, 1), _mm256_and_si256(odd, halfP)));
    }
}

[[gnu::target("avx2")]] void doubleLessLanes(const SmallMontgomery& f, std::uint32_t* x,
                                             std::size_t half, std::size_t end)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    for (std::size_t j = 0; j < end; j += kLanes) {
        const __m256i value = load(x + j);
        store(x + j, differenceLanes(sumLanes(value, value, p), load(x + j + half), p));
    }
}

// The three last forward levels (h = 4, 2, 1) and the three first inverse
// ones pair values inside runs of eight. Each block of 64 values, read as eight
// rows, is transposed so that those pairs fall between whole vectors. The
// forward transform leaves the block transposed, which the pointwise product
// does not mind and the inverse transform undoes.

[[gnu::target("avx2")]] inline void transpose(__m256i (&r)[kLanes])
{
    __m256i t[kLanes];
    for (std::size_t i = 0; i < kLanes; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    __m256i s[kLanes];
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

[[gnu::target("avx2")]] void forwardTailLanes(const SmallMontgomery& f, std::uint32_t* x,
                                              std::size_t n, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    for (std::size_t start = 0; start < n; start += kTailBlock) {
        __m256i r[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) {
            r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + start + kLanes * i));
        }
        transpose(r);
        for (std::size_t h = 4; h >= 1; h /= 2) {
            for (std::size_t i = 0; i + h < kLanes; ++i) {
                const std::size_t j = i % (2 * h);
                if (j >= h) {
                    continue;
                }
                const __m256i u = r[i];
                const __m256i v = r[i + h];
                r[i] = reduceLanes(_mm256_add_epi32(u, v), p);
                const __m256i difference = lazyDifferenceLanes(u, v, p);
                r[i + h] = h == 1 ? reduceLanes(difference, p)
                                  : multiplyLanes(difference,
                                                  _mm256_set1_epi32(static_cast<int>(w[h + j])), p,
                                                  inverse);
            }
        }
        for (std::size_t i = 0; i < kLanes; ++i) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + start + kLanes * i), r[i]);
        }
    }
}

[[gnu::target("avx2")]] void inverseTailLanes(const SmallMontgomery& f, std::uint32_t* x,
                                              std::size_t n, const std::uint32_t* w)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(f.p));
    const __m256i inverse = _mm256_set1_epi32(static_cast<int>(f.inverse));
    for (std::size_t start = 0; start < n; start += kTailBlock) {
        __m256i r[kLanes];
        for (std::size_t i = 0; i < kLanes; ++i) {
            r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + start + kLanes * i));
        }
        for (std::size_t h = 1; h < kLanes; h *= 2) {
            for (std::size_t i = 0; i + h < kLanes; ++i) {
                const std::size_t j = i % (2 * h);
                if (j >= h) {
                    continue;
                }
                const __m256i u = r[i];
                const __m256i v =
                    h == 1 ? r[i + h]
                           : multiplyLanes(r[i + h], _mm256_set1_epi32(static_cast<int>(w[h + j])),
                                           p, inverse);
                r[i] = reduceLanes(_mm256_add_epi32(u, v), p);
                r[i + h] = differenceLanes(u, v, p);
            }
        }
        transpose(r);
        for (std::size_t i = 0; i < kLanes; ++i) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + start + kLanes * i), r[i]);
        }
    }
}

// value mod p for eight 32-bit values at once, for p > 2^30: a negative value
// takes p once or twice (value >= -2^31 > -2p), then the sum is below 2p.
[[gnu::target("avx2")]] void residuesLanes(const std::int32_t* values, std::uint32_t* image,
                                           std::size_t n, std::uint32_t prime)
{
    const __m256i p = _mm256_set1_epi32(static_cast<int>(prime));
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
        x = _mm256_add_epi32(x, _mm256_and_si256(_mm256_srai_epi32(x, 31), p));
        x = _mm256_add_epi32(x, _mm256_and_si256(_mm256_srai_epi32(x, 31), p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(image + i), reduceLanes(x, p));
    }
    for (; i < n; ++i) {
        image[i] = reduceMod32(values[i], prime);
    }
}

#else

// Only the scalar butterflies are built. The lane kernels are declared for the
// branches under `if constexpr (kLanesBuilt)`, which this build discards, and
// defined nowhere: a call from anywhere else does not build.
constexpr bool kLanesBuilt = false;
void forwardTailLanes(auto&&...);
void inverseTailLanes(auto&&...);
void forwardLevelLanes(auto&&...);
void inverseLevelLanes(auto&&...);
void multiplyPointsLanes(auto&&...);
void multiplyByConstantLanes(auto&&...);
void foldLanes(auto&&...);
void twistDifferencesLanes(auto&&...);
void halveSumsLanes(auto&&...);
void doubleLessLanes(auto&&...);
void forwardPairLanes(auto&&...);
void inversePairLanes(auto&&...);
void forwardPairFromLowerHalfLanes(auto&&...);
void residuesLanes(auto&&...);

#endif

} // namespace

bool smallPrimeLanesAvailable()
{
#ifdef POLYCALC_SMALL_LANES
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void forwardByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    const bool tail = kLanesBuilt && t.lanes && n >= kTailBlock;
    std::size_t h = n / 2;
    if constexpr (kLanesBuilt) {
        for (; t.lanes && h >= 2 * kLanes; h /= 4) {
            forwardPairLanes(t.f, x, n, h, t.forward);
        }
    }
    for (; h >= (tail ? kLanes : 1); h /= 2) {
        forwardLevel(t, x, n, h);
    }
    if constexpr (kLanesBuilt) {
        if (tail) {
            forwardTailLanes(t.f, x, n, t.forward);
        }
    }
}

void inverseByLevels(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    const bool tail = kLanesBuilt && t.lanes && n >= kTailBlock;
    std::size_t h = tail ? kLanes : 1;
    if constexpr (kLanesBuilt) {
        if (tail) {
            inverseTailLanes(t.f, x, n, t.inverse);
        }
        for (; tail && 2 * h < n; h *= 4) {
            inversePairLanes(t.f, x, n, 2 * h, t.inverse);
        }
    }
    for (; h < n; h *= 2) {
        inverseLevel(t, x, n, h);
    }
}

void forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes && h >= kLanes) {
            forwardLevelLanes(t.f, x, n, h, t.forward);
            return;
        }
    }
    forwardLevelScalar(t.f, x, n, h, t.forward);
}

void inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes && h >= kLanes) {
            inverseLevelLanes(t.f, x, n, h, t.inverse);
            return;
        }
    }
    inverseLevelScalar(t.f, x, n, h, t.inverse);
}

void forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            forwardPairLanes(t.f, x, n, h, t.forward);
            return;
        }
    }
    forwardLevel(t, x, n, h);
    forwardLevel(t, x, n, h / 2);
}

void inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n, std::size_t h)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            inversePairLanes(t.f, x, n, h, t.inverse);
            return;
        }
    }
    inverseLevel(t, x, n, h / 2);
    inverseLevel(t, x, n, h);
}

void forwardLevelPairFromLowerHalf(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            forwardPairFromLowerHalfLanes(t.f, x, n, t.forward);
            return;
        }
    }
    std::fill(x + n / 2, x + n, 0);
    forwardLevel(t, x, n, n / 2);
    forwardLevel(t, x, n, n / 4);
}

void multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x, const std::uint32_t* y,
                    std::size_t n)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            multiplyPointsLanes(t.f, x, y, n);
            return;
        }
    }
    multiplyPointsScalar(t.f, x, y, n);
}

void multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to, const std::uint32_t* x,
                        std::uint32_t c, std::size_t n)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            multiplyByConstantLanes(t.f, to, x, c, n);
            return;
        }
    }
    multiplyByConstantScalar(t.f, to, x, c, n);
}

void foldUpperHalf(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half, std::size_t count)
{
    const SmallMontgomery& f = t.f;
    std::size_t j = 0;
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            j = count / kLanes * kLanes;
            foldLanes(f, x, half, 0, j);
        }
    }
    for (; j < count; ++j) {
        x[j] = f.add(x[j], x[j + half]);
    }
}

void twistDifferences(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half,
                      std::size_t begin, std::size_t end)
{
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            twistDifferencesLanes(t.f, x, half, begin, end, t.forward);
            return;
        }
    }
    for (std::size_t j = begin; j < end; ++j) {
        x[j + half] = t.f.multiply(x[j] - x[j + half] + t.f.p, t.forward[half + j]);
    }
}

void halveSums(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half, std::size_t begin,
               std::size_t end)
{
    const SmallMontgomery& f = t.f;
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            halveSumsLanes(f, x, half, begin, end);
            return;
        }
    }
    for (std::size_t j = begin; j < end; ++j) {
        const std::uint32_t sum = f.add(x[j], x[j + half]);
        x[j] = (sum >> 1) + ((sum & 1) != 0 ? (f.p + 1) / 2 : 0);
    }
}

void doubleLess(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half, std::size_t end)
{
    const SmallMontgomery& f = t.f;
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            doubleLessLanes(f, x, half, end);
            return;
        }
    }
    for (std::size_t j = 0; j < end; ++j) {
        x[j] = f.add(f.add(x[j], x[j]), f.p - x[j + half]);
    }
}

void reduceValues(const SmallPrimePasses& t, const std::int32_t* values, std::size_t count,
                  std::uint32_t* image)
{
    // p by value: a store to image could otherwise change it for the loop.
    const std::uint32_t p = t.f.p;
    std::size_t i = 0;
    if constexpr (kLanesBuilt) {
        if (t.lanes && p > (std::uint32_t{1} << 30)) {
            residuesLanes(values, image, count, p);
            i = count;
        }
    }
    for (; i < count; ++i) {
        image[i] = reduceMod32(values[i], p);
    }
}
