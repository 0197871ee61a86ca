#pragma once

#include "core/transforms/small_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The lane passes written once for any width, over the vector operations of
// a type V that names the lanes: V::kCount 32-bit lanes, load, store, splat,
// add, sub, min (unsigned), bitAnd, shiftRight, signMask (all ones
// where negative) and multiply (Montgomery, as
// SmallMontgomery::multiply). Each width's file compiles them for its own
// processor with its own V, kept in that file: nothing here is a function a
// file for another processor could share. Every range of values here is a
// whole number of vectors.
template <typename V> struct SmallPrimeLaneKernels {
    using Vector = typename V::Vector;

    // A sum or difference below 2p reduced by the unsigned minimum of it and
    // of it minus p (which wraps to a large value when it would be negative).
    static Vector reduce(Vector x, Vector p) { return V::min(x, V::sub(x, p)); }
    static Vector sum(Vector u, Vector v, Vector p) { return reduce(V::add(u, v), p); }
    // u - v + p, in (0, 2p): unreduced, as a Montgomery product takes it.
    static Vector lazyDifference(Vector u, Vector v, Vector p) { return V::add(V::sub(u, v), p); }
    static Vector difference(Vector u, Vector v, Vector p)
    {
        return reduce(lazyDifference(u, v, p), p);
    }

    struct Field {
        Vector p;
        Vector inverse;
        Vector multiply(Vector x, Vector y) const { return V::multiply(x, y, p, inverse); }
    };
    static Field field(const SmallPrimePasses& t)
    {
        return {V::splat(t.f.p), V::splat(t.f.inverse)};
    }

    // The powers of one level's root from j on, a vector of them: read from
    // the whole table, or multiplied out of a split level's row and columns
    // (a vector never crosses a row).
    struct WholePowers {
        const std::uint32_t* at;
        Vector operator()(const Field& /*f*/, std::size_t j) const { return V::load(at + j); }
    };
    struct SplitPowers {
        SmallPrimeSplitLevel level;
        Vector operator()(const Field& f, std::size_t j) const
        {
            return f.multiply(V::load(level.columns + j % kSmallPrimeColumns),
                              V::splat(level.rows[j / kSmallPrimeColumns]));
        }
    };
    // body(powers) for level h of the forward or inverse tables, with the
    // powers' kind fixed for the whole pass.
    template <typename Body>
    static void withPowers(const SmallPrimePasses& t, bool forward, std::size_t h, Body body)
    {
        if (h < t.whole) {
            body(WholePowers{(forward ? t.forward : t.inverse) + h});
        } else {
            body(SplitPowers{(forward ? t.forwardSplit : t.inverseSplit)[__builtin_ctzll(h)]});
        }
    }
    // body(upper, lower) for levels h and h / 2.
    template <typename Body>
    static void withPairPowers(const SmallPrimePasses& t, bool forward, std::size_t h, Body body)
    {
        withPowers(t, forward, h, [&](auto upper) {
            withPowers(t, forward, h / 2, [&](auto lower) { body(upper, lower); });
        });
    }

    static void forwardLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                             std::size_t h)
    {
        const Field f = field(t);
        withPowers(t, true, h, [&](auto w) {
            for (std::size_t start = 0; start < n; start += 2 * h) {
                std::uint32_t* lo = x + start;
                std::uint32_t* hi = lo + h;
                for (std::size_t j = 0; j < h; j += V::kCount) {
                    const Vector u = V::load(lo + j);
                    const Vector v = V::load(hi + j);
                    V::store(lo + j, sum(u, v, f.p));
                    V::store(hi + j, f.multiply(lazyDifference(u, v, f.p), w(f, j)));
                }
            }
        });
    }

    static void inverseLevel(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                             std::size_t h)
    {
        const Field f = field(t);
        withPowers(t, false, h, [&](auto w) {
            for (std::size_t start = 0; start < n; start += 2 * h) {
                std::uint32_t* lo = x + start;
                std::uint32_t* hi = lo + h;
                for (std::size_t j = 0; j < h; j += V::kCount) {
                    const Vector u = V::load(lo + j);
                    const Vector v = f.multiply(V::load(hi + j), w(f, j));
                    V::store(lo + j, sum(u, v, f.p));
                    V::store(hi + j, difference(u, v, f.p));
                }
            }
        });
    }

    // Two levels in one pass, h and h / 2 (forward) or h / 2 and h (inverse),
    // for h / 2 a whole number of vectors: each group of four values a
    // quarter block apart goes through both, which halves the passes over
    // memory.
    static void forwardLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                                 std::size_t h)
    {
        const std::size_t q = h / 2;
        withPairPowers(t, true, h, [&](auto upper, auto lower) {
            for (std::size_t start = 0; start < n; start += 2 * h) {
                forwardPairBlock(field(t), x + start, q, upper, lower);
            }
        });
    }

    template <typename Upper, typename Lower>
    static void forwardPairBlock(const Field& f, std::uint32_t* x0, std::size_t q,
                                 const Upper& upper, const Lower& lower)
    {
        std::uint32_t* x1 = x0 + q;
        std::uint32_t* x2 = x1 + q;
        std::uint32_t* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += V::kCount) {
            const Vector a = V::load(x0 + j);
            const Vector b = V::load(x1 + j);
            const Vector c = V::load(x2 + j);
            const Vector d = V::load(x3 + j);
            const Vector ac = sum(a, c, f.p);
            const Vector bd = sum(b, d, f.p);
            const Vector acDifference = f.multiply(lazyDifference(a, c, f.p), upper(f, j));
            const Vector bdDifference = f.multiply(lazyDifference(b, d, f.p), upper(f, q + j));
            const Vector twiddle = lower(f, j);
            V::store(x0 + j, sum(ac, bd, f.p));
            V::store(x1 + j, f.multiply(lazyDifference(ac, bd, f.p), twiddle));
            V::store(x2 + j, sum(acDifference, bdDifference, f.p));
            V::store(x3 + j, f.multiply(lazyDifference(acDifference, bdDifference, f.p), twiddle));
        }
    }

    // The same with c = d = 0 for the top two levels of n points whose upper
    // half is zero: that half written, never read.
    static void forwardLevelPairFromLowerHalf(const SmallPrimePasses& t, std::uint32_t* x,
                                              std::size_t n)
    {
        const Field f = field(t);
        const std::size_t h = n / 2;
        const std::size_t q = n / 4;
        withPairPowers(t, true, h, [&](auto upper, auto lower) {
            for (std::size_t j = 0; j < q; j += V::kCount) {
                const Vector a = V::load(x + j);
                const Vector b = V::load(x + q + j);
                const Vector aTwisted = f.multiply(a, upper(f, j));
                const Vector bTwisted = f.multiply(b, upper(f, q + j));
                const Vector twiddle = lower(f, j);
                V::store(x + j, sum(a, b, f.p));
                V::store(x + q + j, f.multiply(lazyDifference(a, b, f.p), twiddle));
                V::store(x + h + j, sum(aTwisted, bTwisted, f.p));
                V::store(x + h + q + j,
                         f.multiply(lazyDifference(aTwisted, bTwisted, f.p), twiddle));
            }
        });
    }

    static void inverseLevelPair(const SmallPrimePasses& t, std::uint32_t* x, std::size_t n,
                                 std::size_t h)
    {
        const std::size_t q = h / 2;
        withPairPowers(t, false, h, [&](auto upper, auto lower) {
            for (std::size_t start = 0; start < n; start += 2 * h) {
                inversePairBlock(field(t), x + start, q, upper, lower);
            }
        });
    }

    template <typename Upper, typename Lower>
    static void inversePairBlock(const Field& f, std::uint32_t* x0, std::size_t q,
                                 const Upper& upper, const Lower& lower)
    {
        std::uint32_t* x1 = x0 + q;
        std::uint32_t* x2 = x1 + q;
        std::uint32_t* x3 = x2 + q;
        for (std::size_t j = 0; j < q; j += V::kCount) {
            const Vector twiddle = lower(f, j);
            const Vector a = V::load(x0 + j);
            const Vector b = f.multiply(V::load(x1 + j), twiddle);
            const Vector c = V::load(x2 + j);
            const Vector d = f.multiply(V::load(x3 + j), twiddle);
            const Vector ab = sum(a, b, f.p);
            const Vector abDifference = difference(a, b, f.p);
            const Vector cd = f.multiply(sum(c, d, f.p), upper(f, j));
            const Vector cdDifference = f.multiply(difference(c, d, f.p), upper(f, q + j));
            V::store(x0 + j, sum(ab, cd, f.p));
            V::store(x2 + j, difference(ab, cd, f.p));
            V::store(x1 + j, sum(abDifference, cdDifference, f.p));
            V::store(x3 + j, difference(abDifference, cdDifference, f.p));
        }
    }

    // The whole vectors of [0, n); returns where they end.
    static std::size_t multiplyPoints(const SmallPrimePasses& t, std::uint32_t* x,
                                      const std::uint32_t* y, std::size_t n)
    {
        const Field f = field(t);
        std::size_t i = 0;
        for (; i + V::kCount <= n; i += V::kCount) {
            V::store(x + i, f.multiply(V::load(x + i), V::load(y + i)));
        }
        return i;
    }

    static std::size_t multiplyByConstant(const SmallPrimePasses& t, std::uint32_t* to,
                                          const std::uint32_t* x, std::uint32_t c, std::size_t n)
    {
        const Field f = field(t);
        const Vector factor = V::splat(c);
        std::size_t i = 0;
        for (; i + V::kCount <= n; i += V::kCount) {
            V::store(to + i, f.multiply(V::load(x + i), factor));
        }
        return i;
    }

    // The truncated transforms' passes on [begin, end), half = n / 2.
    static void foldIntoFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half,
                                   std::size_t end)
    {
        const Vector p = V::splat(t.f.p);
        for (std::size_t j = 0; j < end; j += V::kCount) {
            V::store(x + j, sum(V::load(x + j), V::load(x + j + half), p));
        }
    }

    static void twistSecondChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half,
                                 std::size_t begin, std::size_t end)
    {
        const Field f = field(t);
        withPowers(t, true, half, [&](auto w) {
            for (std::size_t j = begin; j < end; j += V::kCount) {
                const Vector d = lazyDifference(V::load(x + j), V::load(x + j + half), f.p);
                V::store(x + j + half, f.multiply(d, w(f, j)));
            }
        });
    }

    // (u + v) / 2 as (sum >> 1) + (p + 1)/2 where the sum is odd.
    static void halveFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half,
                                std::size_t begin, std::size_t end)
    {
        const Vector p = V::splat(t.f.p);
        const Vector one = V::splat(1);
        const Vector zero = V::splat(0);
        const Vector halfP = V::splat((t.f.p + 1) / 2);
        for (std::size_t j = begin; j < end; j += V::kCount) {
            const Vector s = sum(V::load(x + j), V::load(x + j + half), p);
            const Vector odd = V::sub(zero, V::bitAnd(s, one));
            V::store(x + j, V::add(V::shiftRight(s, 1), V::bitAnd(odd, halfP)));
        }
    }

    static void doubleLessFirstChild(const SmallPrimePasses& t, std::uint32_t* x, std::size_t half)
    {
        const Vector p = V::splat(t.f.p);
        for (std::size_t j = 0; j < half; j += V::kCount) {
            const Vector value = V::load(x + j);
            V::store(x + j, difference(sum(value, value, p), V::load(x + j + half), p));
        }
    }

    // value mod p for p > 2^30 on the whole vectors of [0, count): a negative
    // value takes p once or twice (value >= -2^31 > -2p), then the sum is
    // below 2p. Returns where they end.
    static std::size_t reduceValues(std::uint32_t prime, const std::int32_t* values,
                                    std::size_t count, std::uint32_t* image)
    {
        const Vector p = V::splat(prime);
        std::size_t i = 0;
        for (; i + V::kCount <= count; i += V::kCount) {
            Vector x = V::load(reinterpret_cast<const std::uint32_t*>(values + i));
            x = V::add(x, V::bitAnd(V::signMask(x), p));
            x = V::add(x, V::bitAnd(V::signMask(x), p));
            V::store(image + i, reduce(x, p));
        }
        return i;
    }
};
