#include "core/transforms/small_prime_ntt.h"

#include "core/interruption.h"
#include "core/primes/modular_arithmetic.h"
#include "core/transforms/scratch_space.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(POLYCALC_NO_VECTORISE)
#include <immintrin.h>
#define POLYCALC_AVX2_BUTTERFLIES 1
#endif

// Montgomery arithmetic with R = 2^32 on values kept in [0, p): p < 2^31
// leaves room for the sum of two values and for the Montgomery reduction of
// a product of a value below 2p by one below p. The forward transform runs
// decimation in frequency and leaves its output in bit-reversed order (with
// blocks of 64 transposed on the vector path, see below); the inverse runs
// decimation in time from that order, so no permutation is needed. Operands enter as plain
// residues: twiddles in Montgomery form keep them plain, the pointwise product divides by R once,
// and the final scaling multiplies by R/n.

namespace {

// The setup's occasional products and powers modulo p, of residues below 2^31.
std::uint32_t mulMod32(std::uint32_t a, std::uint32_t b, std::uint32_t p)
{
    return static_cast<std::uint32_t>(mulMod(a, b, p));
}

std::uint32_t powMod32(std::uint32_t base, std::uint64_t exponent, std::uint32_t p)
{
    return static_cast<std::uint32_t>(powMod(base, exponent, p));
}

struct SmallMontgomery {
    std::uint32_t p;
    std::uint32_t inverse; // p^-1 mod 2^32

    explicit SmallMontgomery(std::uint32_t prime) : p(prime), inverse(prime)
    {
        for (int i = 0; i < 5; ++i) {
            inverse *= 2 - prime * inverse; // Newton: doubles the correct low bits
        }
    }

    // x·y / R mod p in [0, p), for x < 2p and y < p. The low halves of x·y
    // and m·p agree, so the high halves differ by the exact quotient, which
    // lies in (-p, p).
    std::uint32_t multiply(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint64_t product = std::uint64_t{x} * y;
        const std::uint32_t m = static_cast<std::uint32_t>(product) * inverse;
        const std::uint32_t high = static_cast<std::uint32_t>(product >> 32);
        const std::uint32_t correction = static_cast<std::uint32_t>((std::uint64_t{m} * p) >> 32);
        return high >= correction ? high - correction : high - correction + p;
    }

    std::uint32_t toForm(std::uint32_t x) const
    {
        return static_cast<std::uint32_t>((std::uint64_t{x} << 32) % p);
    }
    std::uint32_t add(std::uint32_t x, std::uint32_t y) const { return reduce(x + y); }
    std::uint32_t reduce(std::uint32_t x) const { return x >= p ? x - p : x; }
};

// The largest power of two dividing p - 1: the longest transform modulo p.
int twoAdicity(std::uint32_t p)
{
    return std::countr_zero(p - 1);
}

// A root of unity of order exactly 2^twoAdicity(p): a power of a quadratic
// non-residue.
std::uint32_t rootOfMaxOrder(std::uint32_t p)
{
    for (std::uint32_t g = 2;; ++g) {
        if (powMod32(g, (p - 1) / 2, p) == p - 1) {
            return powMod32(g, (p - 1) >> twoAdicity(p), p);
        }
    }
}

// Twiddle factors in Montgomery form: at [h + j] for j < h, the j-th power of
// a root of order 2h (forward) or of its inverse. Kept per prime, since sizes
// repeat within and across calls.
struct SmallTwiddles {
    SmallMontgomery field;
    std::uint32_t root;
    std::uint32_t inverseRoot;
    std::vector<std::uint32_t> forward;
    std::vector<std::uint32_t> inverse;

    explicit SmallTwiddles(std::uint32_t p)
        : field(p), root(rootOfMaxOrder(p)),
          inverseRoot(static_cast<std::uint32_t>(inverseMod(root, p))), forward(1), inverse(1)
    {
    }

    // A level is kept only whole: one interrupted while it is filled (the
    // longest take milliseconds) is dropped.
    void growTo(std::size_t length)
    {
        for (std::size_t h = forward.size(); h < length; h *= 2) {
            forward.resize(2 * h);
            inverse.resize(2 * h);
            try {
                fillLevel(forward, h, root);
                fillLevel(inverse, h, inverseRoot);
            } catch (const Interrupted&) {
                forward.resize(h);
                inverse.resize(h);
                throw;
            }
        }
    }

  private:
    void fillLevel(std::vector<std::uint32_t>& table, std::size_t h, std::uint32_t maxRoot) const
    {
        const std::uint32_t p = field.p;
        const std::uint32_t step =
            powMod32(maxRoot, (std::size_t{1} << (twoAdicity(p) - 1)) / h, p);
        std::uint32_t power = 1;
        for (std::size_t j = 0; j < h; ++j) {
            throwIfInterruptedAtStep(j);
            table[h + j] = field.toForm(power);
            power = mulMod32(power, step, p);
        }
    }
};

SmallTwiddles& twiddlesFor(std::uint32_t p)
{
    static std::vector<std::unique_ptr<SmallTwiddles>> known;
    for (const std::unique_ptr<SmallTwiddles>& twiddles : known) {
        if (twiddles->field.p == p) {
            return *twiddles;
        }
    }
    known.push_back(std::make_unique<SmallTwiddles>(p));
    return *known.back();
}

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

void scaleScalar(const SmallMontgomery& f, std::uint32_t* x, const std::uint32_t* y, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = f.multiply(x[i], y[i]);
    }
}

void scaleByConstantScalar(const SmallMontgomery& f, std::uint32_t* to, const std::uint32_t* x,
                           std::uint32_t c, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        to[i] = f.multiply(x[i], c);
    }
}

#ifdef POLYCALC_AVX2_BUTTERFLIES

constexpr bool kLanesBuilt = true;

// The same arithmetic on eight lanes. A sum or difference below 2p is reduced
// by taking the unsigned minimum of it and of it minus p (which wraps to a
// large value when it would be negative).
constexpr std::size_t kLanes = 8;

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

[[gnu::target("avx2")]] void scaleLanes(const SmallMontgomery& f, std::uint32_t* x,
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
    scaleScalar(f, x + i, y + i, n - i);
}

[[gnu::target("avx2")]] void scaleByConstantLanes(const SmallMontgomery& f, std::uint32_t* to,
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
    scaleByConstantScalar(f, to + i, x + i, c, n - i);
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
constexpr std::size_t kTailBlock = kLanes * kLanes;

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

bool hasLanes()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#else

// Only the scalar butterflies are built. The lane kernels are declared for the
// branches under `if constexpr (kLanesBuilt)`, which this build discards, and
// defined nowhere: a call from anywhere else does not build.
constexpr bool kLanesBuilt = false;
constexpr std::size_t kLanes = 8;
constexpr std::size_t kTailBlock = kLanes * kLanes;

bool hasLanes()
{
    return false;
}
void forwardTailLanes(auto&&...);
void inverseTailLanes(auto&&...);
void forwardLevelLanes(auto&&...);
void inverseLevelLanes(auto&&...);
void scaleLanes(auto&&...);
void scaleByConstantLanes(auto&&...);
void foldLanes(auto&&...);
void twistDifferencesLanes(auto&&...);
void halveSumsLanes(auto&&...);
void doubleLessLanes(auto&&...);
void forwardPairLanes(auto&&...);
void inversePairLanes(auto&&...);
void forwardPairFromLowerHalfLanes(auto&&...);
void residuesLanes(auto&&...);

#endif

void forwardLevel(const SmallMontgomery& f, bool lanes, std::uint32_t* x, std::size_t n,
                  std::size_t h, const std::uint32_t* w)
{
    if constexpr (kLanesBuilt) {
        if (lanes && h >= kLanes) {
            forwardLevelLanes(f, x, n, h, w);
            return;
        }
    }
    forwardLevelScalar(f, x, n, h, w);
}

void inverseLevel(const SmallMontgomery& f, bool lanes, std::uint32_t* x, std::size_t n,
                  std::size_t h, const std::uint32_t* w)
{
    if constexpr (kLanesBuilt) {
        if (lanes && h >= kLanes) {
            inverseLevelLanes(f, x, n, h, w);
            return;
        }
    }
    inverseLevelScalar(f, x, n, h, w);
}

// x[i] = x[i]·y[i] / R mod p for every i.
void scale(const SmallMontgomery& f, bool lanes, std::uint32_t* x, const std::uint32_t* y,
           std::size_t n)
{
    if constexpr (kLanesBuilt) {
        if (lanes) {
            scaleLanes(f, x, y, n);
            return;
        }
    }
    scaleScalar(f, x, y, n);
}

// to[i] = x[i]·c / R mod p for every i (to may be x).
void scaleByConstant(const SmallMontgomery& f, bool lanes, std::uint32_t* to,
                     const std::uint32_t* x, std::uint32_t c, std::size_t n)
{
    if constexpr (kLanesBuilt) {
        if (lanes) {
            scaleByConstantLanes(f, to, x, c, n);
            return;
        }
    }
    scaleByConstantScalar(f, to, x, c, n);
}

// Below this many points a transform runs level by level; above it, halves are
// finished depth first so that the lower levels run inside the cache.
constexpr std::size_t kCacheBlock = std::size_t{1} << 13;

// Levels pair up on the lanes; scalar butterflies go one level at a time.
// times, when given, is the transform of another operand: each block then
// leaves multiplied by it, point by point, while it is still in the cache.
const std::uint32_t* offset(const std::uint32_t* times, std::size_t by)
{
    return times == nullptr ? nullptr : times + by;
}

void forwardTransform(const SmallMontgomery& f, bool lanes, std::uint32_t* x, std::size_t n,
                      const std::uint32_t* w, const std::uint32_t* times = nullptr)
{
    if (n <= kCacheBlock) {
        // A look per block, microseconds of work: a transform of millions
        // of points takes milliseconds.
        throwIfInterrupted();
        const bool tail = kLanesBuilt && lanes && n >= kTailBlock;
        std::size_t h = n / 2;
        if constexpr (kLanesBuilt) {
            for (; lanes && h >= 2 * kLanes; h /= 4) {
                forwardPairLanes(f, x, n, h, w);
            }
        }
        for (; h >= (tail ? kLanes : 1); h /= 2) {
            forwardLevel(f, lanes, x, n, h, w);
        }
        if constexpr (kLanesBuilt) {
            if (tail) {
                forwardTailLanes(f, x, n, w);
            }
        }
        if (times != nullptr) {
            scale(f, lanes, x, times, n);
        }
        return;
    }
    if constexpr (kLanesBuilt) {
        if (lanes) {
            forwardPairLanes(f, x, n, n / 2, w);
            for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                forwardTransform(f, lanes, x + quarter * (n / 4), n / 4, w,
                                 offset(times, quarter * (n / 4)));
            }
            return;
        }
    }
    forwardLevel(f, lanes, x, n, n / 2, w);
    forwardTransform(f, lanes, x, n / 2, w, times);
    forwardTransform(f, lanes, x + n / 2, n / 2, w, offset(times, n / 2));
}

void inverseTransform(const SmallMontgomery& f, bool lanes, std::uint32_t* x, std::size_t n,
                      const std::uint32_t* w)
{
    if (n <= kCacheBlock) {
        throwIfInterrupted();
        const bool tail = kLanesBuilt && lanes && n >= kTailBlock;
        std::size_t h = tail ? kLanes : 1;
        if constexpr (kLanesBuilt) {
            if (tail) {
                inverseTailLanes(f, x, n, w);
            }
            for (; tail && 2 * h < n; h *= 4) {
                inversePairLanes(f, x, n, 2 * h, w);
            }
        }
        for (; h < n; h *= 2) {
            inverseLevel(f, lanes, x, n, h, w);
        }
        return;
    }
    if constexpr (kLanesBuilt) {
        if (lanes) {
            for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                inverseTransform(f, lanes, x + quarter * (n / 4), n / 4, w);
            }
            inversePairLanes(f, x, n, n / 2, w);
            return;
        }
    }
    inverseTransform(f, lanes, x, n / 2, w);
    inverseTransform(f, lanes, x + n / 2, n / 2, w);
    inverseLevel(f, lanes, x, n, n / 2, w);
}

// Truncated transforms: when a product needs m < n values, the forward
// transform computes only its outputs [0, m) (in its own order), and the
// inverse recovers the coefficients from those m values and the knowledge
// that coefficients from m on are known (zero at the top). Each halving keeps
// one half whole and recurses into the other, so the work follows m rather
// than n. m stays a multiple of the blocks of 64 on the lanes.

// Whether forwardTruncated, for input values nonzero only in [0, filled),
// never reads x[n/2, n): then that half needs no zeros. Its first pass then
// reads the lower half only (two levels on the lanes, or the fold when no more
// than half the outputs are wanted).
bool upperHalfUnread(bool lanes, std::size_t n, std::size_t m, std::size_t filled)
{
    if (filled > n / 2 || m == 0) {
        return false;
    }
    if (m == n) {
        return lanes && n > kCacheBlock;
    }
    return m <= n / 2 || (lanes && n / 4 >= kLanes);
}

// What the passes of one truncated transform share: the field, whether the
// lanes run, and the two twiddle tables.
struct Passes {
    const SmallMontgomery& f;
    bool lanes;
    const std::uint32_t* forward;
    const std::uint32_t* inverse;
};

void forwardTruncated(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t m,
                      std::size_t filled, const std::uint32_t* times = nullptr);

// Every output (m == n), starting from the lower half alone when the upper
// half is unread.
void forwardTruncatedWhole(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t filled,
                           const std::uint32_t* times)
{
    const SmallMontgomery& f = t.f;
    const bool lanes = t.lanes;
    const std::uint32_t* w = t.forward;
    if constexpr (kLanesBuilt) {
        if (upperHalfUnread(lanes, n, n, filled)) {
            forwardPairFromLowerHalfLanes(f, x, n, w);
            for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                forwardTransform(f, lanes, x + quarter * (n / 4), n / 4, w,
                                 offset(times, quarter * (n / 4)));
            }
            return;
        }
    }
    forwardTransform(f, lanes, x, n, w, times);
}

// At most half the outputs (m <= n / 2): only the input folded modulo
// X^half - 1 is wanted.
void forwardTruncatedFolded(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t m,
                            std::size_t filled, const std::uint32_t* times)
{
    const SmallMontgomery& f = t.f;
    const std::size_t half = n / 2;
    std::size_t j = 0;
    if constexpr (kLanesBuilt) {
        if (t.lanes) {
            j = (filled > half ? filled - half : 0) / kLanes * kLanes;
            foldLanes(f, x, half, 0, j);
        }
    }
    for (; j + half < filled; ++j) {
        x[j] = f.add(x[j], x[j + half]);
    }
    forwardTruncated(t, x, half, m, std::min(filled, half), times);
}

#ifdef POLYCALC_AVX2_BUTTERFLIES
// More than half the outputs on the lanes: two levels in one pass, then the
// quarters as far as the outputs reach.
void forwardTruncatedByQuarters(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t m,
                                std::size_t filled, const std::uint32_t* times)
{
    const SmallMontgomery& f = t.f;
    const std::uint32_t* w = t.forward;
    const std::size_t half = n / 2;
    const std::size_t quarter = n / 4;
    if (filled <= half) {
        forwardPairFromLowerHalfLanes(f, x, n, w);
    } else {
        forwardPairLanes(f, x, n, half, w);
    }
    forwardTransform(f, true, x, quarter, w, times);
    forwardTransform(f, true, x + quarter, quarter, w, offset(times, quarter));
    if (m - half > quarter) {
        forwardTransform(f, true, x + half, quarter, w, offset(times, half));
        forwardTruncated(t, x + half + quarter, quarter, m - half - quarter, quarter,
                         offset(times, half + quarter));
    } else {
        forwardTruncated(t, x + half, quarter, m - half, quarter, offset(times, half));
    }
}
#else
// On the lanes only, as the lane kernels above.
void forwardTruncatedByQuarters(auto&&...);
#endif

// Outputs [0, m) of the forward transform of length n, for input values
// that may be nonzero only in [0, filled), zero in [filled, n) (only up to
// n/2 when upperHalfUnread).
void forwardTruncated(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t m,
                      std::size_t filled, const std::uint32_t* times)
{
    const std::size_t half = n / 2;
    if (m == 0) {
        return;
    }
    if (m == n) {
        forwardTruncatedWhole(t, x, n, filled, times);
        return;
    }
    if (m <= half) {
        forwardTruncatedFolded(t, x, n, m, filled, times);
        return;
    }
    if constexpr (kLanesBuilt) {
        if (t.lanes && n / 4 >= kLanes) {
            forwardTruncatedByQuarters(t, x, n, m, filled, times);
            return;
        }
    }
    forwardLevel(t.f, t.lanes, x, n, half, t.forward);
    forwardTransform(t.f, t.lanes, x, half, t.forward, times);
    forwardTruncated(t, x + half, half, m - half, half, offset(times, half));
}

// x[j + half] = (x[j] - x[j + half])·w[half + j] for j in [begin, end).
void twistDifferences(const Passes& t, std::uint32_t* x, std::size_t half, std::size_t begin,
                      std::size_t end)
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

// x[j] = (x[j] + x[j + half]) / 2 for j in [begin, end).
void halveSums(const Passes& t, std::uint32_t* x, std::size_t half, std::size_t begin,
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

// x[j] = 2·x[j] - x[j + half] for j in [0, end).
void doubleLess(const Passes& t, std::uint32_t* x, std::size_t half, std::size_t end)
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

// On entry x[0, m) holds the outputs [0, m) of a forward transform of length
// n and x[m, n) holds n times the coefficients at [m, n); on return x holds n
// times every coefficient.
void inverseTruncated(const Passes& t, std::uint32_t* x, std::size_t n, std::size_t m)
{
    if (m == 0) {
        return;
    }
    if (m == n) {
        inverseTransform(t.f, t.lanes, x, n, t.inverse);
        return;
    }
    const std::size_t half = n / 2;
    if (m >= half) {
        // The first half gives half·(c[j] + c[j + half]); where c[j + half] is
        // known, so is the twisted difference that the second half transforms.
        inverseTransform(t.f, t.lanes, x, half, t.inverse);
        twistDifferences(t, x, half, m - half, half);
        inverseTruncated(t, x + half, half, m - half);
        inverseLevel(t.f, t.lanes, x, n, half, t.inverse);
        return;
    }
    // Every c[j + half] is known: the first half's coefficients from m on are
    // half·(c[j] + c[j + half]), and c[j] follows from the result.
    halveSums(t, x, half, m, half);
    inverseTruncated(t, x, half, m);
    doubleLess(t, x, half, half);
}

// The operand's residues in image[0, n), zero-padded as far as the forward
// transform of m outputs reads.
template <typename Value>
void loadResidues(std::span<const Value> values, std::uint32_t* image, std::size_t n, std::size_t m,
                  std::uint32_t p, bool lanes)
{
    if constexpr (std::is_same_v<Value, std::int32_t>) {
        std::size_t i = 0;
        if constexpr (kLanesBuilt) {
            if (lanes && p > (std::uint32_t{1} << 30)) {
                residuesLanes(values.data(), image, values.size(), p);
                i = values.size();
            }
        }
        for (; i < values.size(); ++i) {
            image[i] = reduceMod32(values[i], p);
        }
    } else {
        std::copy(values.begin(), values.end(), image);
    }
    std::fill(image + values.size(),
              image + (upperHalfUnread(lanes, n, m, values.size()) ? n / 2 : n), 0);
}

// The values a transform of length n computes for a product of resultSize
// values: the size rounded up to a 32nd of n (at least a block of 64), which
// bounds the depth of the truncation. Near n, the unpaired levels that the
// truncation takes cost more than it saves: then the whole transform runs.
std::size_t truncatedLength(std::size_t n, std::size_t resultSize)
{
    const std::size_t granule = std::max(n / 32, kTailBlock);
    const std::size_t rounded = (resultSize + granule - 1) / granule * granule;
    return n <= kTailBlock || rounded > n - n / 8 ? n : rounded;
}

// R^2/n in Montgomery form's terms: a Montgomery product by it undoes the
// division by R of the pointwise product and the factor n of the inverse.
std::uint32_t unscaleFactor(const SmallMontgomery& f, std::size_t n)
{
    const std::uint32_t p = f.p;
    const std::uint32_t rSquared = mulMod32(f.toForm(1), f.toForm(1), p);
    return mulMod32(rSquared, static_cast<std::uint32_t>(inverseMod(n % p, p)), p);
}

template <typename Value>
void productOfImages(std::span<const Value> a, std::span<const Value> b, std::uint32_t p,
                     std::uint32_t* result, Butterflies butterflies)
{
    throwIfInterrupted();
    if (a.size() < b.size()) {
        std::swap(a, b);
    }
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable && hasLanes();
    assert(!a.empty() && !b.empty());
    const std::size_t resultSize = a.size() + b.size() - 1;
    assert(resultSize <= (std::size_t{1} << twoAdicity(p)));
    const std::size_t n = std::bit_ceil(resultSize);
    SmallTwiddles& twiddles = twiddlesFor(p);
    twiddles.growTo(n);
    const SmallMontgomery& f = twiddles.field;
    const Passes t{f, lanes, twiddles.forward.data(), twiddles.inverse.data()};

    const std::size_t m = truncatedLength(n, resultSize);
    // The pointwise product divides by R and the inverse transform multiplies
    // by n: a Montgomery product by R^2/n undoes both, applied to the shorter
    // operand B before its transform, or to the result of a square.
    const std::uint32_t unscale = unscaleFactor(f, n);
    thread_local std::vector<std::uint32_t> kept;
    ScratchSpace space(kept, 2 * n);
    // The second forward transform leaves the pointwise product in place.
    std::uint32_t* product = space.data();
    const bool square = a.data() == b.data() && a.size() == b.size();
    if (square) {
        loadResidues(a, product, n, m, p, lanes);
        forwardTruncated(t, product, n, m, a.size(), product);
    } else {
        std::uint32_t* left = product + n;
        loadResidues(a, left, n, m, p, lanes);
        forwardTruncated(t, left, n, m, a.size());
        throwIfInterrupted();
        loadResidues(b, product, n, m, p, lanes);
        scaleByConstant(f, lanes, product, product, unscale, b.size());
        forwardTruncated(t, product, n, m, b.size(), left);
    }
    // A look between transforms: each of the longest takes milliseconds.
    throwIfInterrupted();
    std::fill(product + m, product + n, 0);
    inverseTruncated(t, product, n, m);
    if (square) {
        scaleByConstant(f, lanes, result, product, unscale, resultSize);
    } else {
        std::copy(product, product + resultSize, result);
    }
}

// Each operand times the shared one, whose transform (scaled as in
// productOfImages) is made once and kept beside the rooms; each operand's
// transform runs in its own room and leaves the pointwise product there.
void productsInRooms(std::span<const std::span<std::uint32_t>> rooms, std::size_t length,
                     std::span<const std::int32_t> shared, std::uint32_t p, Butterflies butterflies)
{
    throwIfInterrupted();
    assert(!rooms.empty() && length != 0 && !shared.empty());
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable && hasLanes();
    const std::size_t resultSize = length + shared.size() - 1;
    assert(resultSize <= (std::size_t{1} << twoAdicity(p)));
    const std::size_t n = std::bit_ceil(resultSize);
    SmallTwiddles& twiddles = twiddlesFor(p);
    twiddles.growTo(n);
    const SmallMontgomery& f = twiddles.field;
    const Passes t{f, lanes, twiddles.forward.data(), twiddles.inverse.data()};
    const std::size_t m = truncatedLength(n, resultSize);
    thread_local std::vector<std::uint32_t> kept;
    ScratchSpace space(kept, n);
    std::uint32_t* transformed = space.data();
    loadResidues(shared, transformed, n, m, p, lanes);
    scaleByConstant(f, lanes, transformed, transformed, unscaleFactor(f, n), shared.size());
    forwardTruncated(t, transformed, n, m, shared.size());
    for (const std::span<std::uint32_t> room : rooms) {
        throwIfInterrupted();
        assert(room.size() >= n);
        std::uint32_t* x = room.data();
        std::fill(x + length, x + (upperHalfUnread(lanes, n, m, length) ? n / 2 : n), 0);
        forwardTruncated(t, x, n, m, length, transformed);
        throwIfInterrupted();
        std::fill(x + m, x + n, 0);
        inverseTruncated(t, x, n, m);
    }
}

} // namespace

std::size_t smallPrimeTransformRoom(std::size_t productSize)
{
    return std::bit_ceil(productSize);
}

void productsModSmallPrimeInRooms(std::span<const std::span<std::uint32_t>> rooms,
                                  std::size_t length, std::span<const std::int32_t> shared,
                                  std::uint32_t p, Butterflies butterflies)
{
    productsInRooms(rooms, length, shared, p, butterflies);
}

std::vector<std::uint32_t> productModSmallPrime(std::span<const std::int32_t> a,
                                                std::span<const std::int32_t> b, std::uint32_t p,
                                                Butterflies butterflies)
{
    std::vector<std::uint32_t> result(a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
    return result;
}

void productModSmallPrimeInto(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                              std::uint32_t p, std::span<std::uint32_t> result,
                              Butterflies butterflies)
{
    assert(result.size() == a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
}

std::vector<std::uint32_t> productModSmallPrime(std::span<const std::uint32_t> a,
                                                std::span<const std::uint32_t> b, std::uint32_t p,
                                                Butterflies butterflies)
{
    std::vector<std::uint32_t> result(a.size() + b.size() - 1);
    productOfImages(a, b, p, result.data(), butterflies);
    return result;
}

// ---- Transforms kept across products ----
// Images are plain transforms (no Montgomery factor); a point product divides
// by R, and the inverse multiplies by n, so the way back scales by R^2/n.

void forwardImageModSmallPrime(std::span<const std::uint32_t> values, std::uint32_t p,
                               std::span<std::uint32_t> image, Butterflies butterflies)
{
    throwIfInterrupted();
    const std::size_t n = image.size();
    assert(std::has_single_bit(n) && values.size() <= n && n <= (std::size_t{1} << twoAdicity(p)));
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable && hasLanes();
    SmallTwiddles& twiddles = twiddlesFor(p);
    twiddles.growTo(n);
    std::copy(values.begin(), values.end(), image.begin());
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(values.size()), image.end(), 0);
    forwardTransform(twiddles.field, lanes, image.data(), n, twiddles.forward.data());
}

void addImageProductModSmallPrime(std::span<std::uint32_t> sum, std::span<const std::uint32_t> x,
                                  std::span<const std::uint32_t> y, std::uint32_t p,
                                  Butterflies butterflies)
{
    assert(x.size() == sum.size() && y.size() == sum.size());
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable && hasLanes();
    const SmallMontgomery& f = twiddlesFor(p).field;
    thread_local std::vector<std::uint32_t> kept;
    ScratchSpace space(kept, sum.size());
    std::uint32_t* product = space.data();
    std::copy(x.begin(), x.end(), product);
    scale(f, lanes, product, y.data(), sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = f.add(sum[i], product[i]);
    }
}

void inverseImageModSmallPrime(std::span<std::uint32_t> image, std::uint32_t p,
                               std::span<std::uint32_t> result, Butterflies butterflies)
{
    throwIfInterrupted();
    const std::size_t n = image.size();
    assert(result.size() <= n);
    const bool lanes = butterflies == Butterflies::vectorWhenAvailable && hasLanes();
    SmallTwiddles& twiddles = twiddlesFor(p);
    twiddles.growTo(n);
    const SmallMontgomery& f = twiddles.field;
    inverseTransform(f, lanes, image.data(), n, twiddles.inverse.data());
    scaleByConstant(f, lanes, result.data(), image.data(), unscaleFactor(f, n), result.size());
}
