/*
 * Modular butterflies and element passes on doubles, written once over a lane type V and kept in
 * one file per processor. Each value is a double that stands for a residue modulo
 * kDoublePrimeValue. reduce subtracts a rounded multiple of the prime. multiply forms the exact
 * product as high plus low and takes off q·p, where q comes from the factor's precomputed
 * quotient. The level passes apply forward or inverse butterflies, one or two levels per pass, to
 * blocks laid out in the twiddle table's index order. The element passes handle only whole vectors
 * and return how far they got, so the caller finishes the rest.
 */
#pragma once

#include "core/transforms/double_prime_kernels.h"

#include <cstddef>
#include <cstdint>

// The lane passes modulo kDoublePrime written once for any width, over the
// vector operations of a type V that names the lanes: V::kCount double
// lanes, load, store, splat, add, sub, mul, div, fmadd (a·b + c), fmsub
// (a·b - c), fnmadd (c - a·b) and fromInt32. The arithmetic is
// double_prime_field.h's, with its bounds. Each width's file compiles them
// for its own processor with its own V, kept in that file: nothing here is
// a function a file for another processor could share. Every range of
// values here is a whole number of vectors.
template <typename V> struct DoublePrimeLaneKernels {
    using Vector = typename V::Vector;

    // A twiddle and its quotient by the prime, value / kDoublePrimeValue, both splat across every
    // lane; multiply uses the quotient to estimate q without a division.
    struct Factor {
        Vector value;
        Vector quotient;
    };
    static Factor splat(DoublePrimeFactor w) { return {V::splat(w.value), V::splat(w.quotient)}; }
    // w_k as a factor, from the table at.
    static Factor entry(const DoublePrimeTable& at, std::size_t k)
    {
        return {V::splat(at.values[k]), V::splat(at.quotients[k])};
    }

    // q is x·(1/p) rounded by adding kRounder and then taking it off again; the fnmadd then forms
    // x − q·p in one rounding, leaving x minus the nearest multiple of p.
    static Vector reduce(Vector x)
    {
        const Vector rounder = V::splat(kRounder);
        const Vector q = V::sub(V::fmadd(x, V::splat(kDoublePrimeInverse), rounder), rounder);
        return V::fnmadd(q, V::splat(kDoublePrimeValue), x);
    }

    // fmsub gives low = x·w − high exactly, so high + low is the whole product. q comes from
    // x·quotient rather than from high, and high − q·p is taken first so the big parts cancel
    // before low is added.
    static Vector multiply(Vector x, const Factor& w)
    {
        const Vector rounder = V::splat(kRounder);
        const Vector high = V::mul(x, w.value);
        const Vector low = V::fmsub(x, w.value, high);
        const Vector q = V::sub(V::fmadd(x, w.quotient, rounder), rounder);
        return V::add(V::fnmadd(q, V::splat(kDoublePrimeValue), high), low);
    }

    // Neither operand has a precomputed quotient here, so q is estimated from high·(1/p) instead.
    static Vector multiply(Vector x, Vector y)
    {
        const Vector rounder = V::splat(kRounder);
        const Vector high = V::mul(x, y);
        const Vector low = V::fmsub(x, y, high);
        const Vector q = V::sub(V::fmadd(high, V::splat(kDoublePrimeInverse), rounder), rounder);
        return V::add(V::fnmadd(q, V::splat(kDoublePrimeValue), high), low);
    }

    // One level over blocks of 2h values: block b splits by w_(k0 + b).
    static void forwardLevel(const DoublePrimeTable& w, double* x, std::size_t blocks,
                             std::size_t h, std::size_t k0)
    {
        // Example: blocks = 2 and h = 4 give block 0 as x[0, 8) with w_k0, and block 1 as x[8, 16)
        // with w_(k0+1). u is reduced before the add because v comes out of multiply already
        // reduced, while u may hold an unreduced sum from an earlier level.
        for (std::size_t b = 0; b < blocks; ++b) {
            const Factor factor = entry(w, k0 + b);
            double* lo = x + 2 * h * b;
            double* hi = lo + h;
            // h must be a whole number of vectors; the loop does not handle a tail.
            for (std::size_t j = 0; j < h; j += V::kCount) {
                const Vector u = reduce(V::load(lo + j));
                const Vector v = multiply(V::load(hi + j), factor);
                V::store(lo + j, V::add(u, v));
                V::store(hi + j, V::sub(u, v));
            }
        }
    }

    // This is the butterfly of forwardLevel run backwards: the sum is reduced, and the difference
    // is multiplied by the factor, which reduces it too. Passing inverse twiddles makes this undo
    // forwardLevel up to a factor of 2.
    static void inverseLevel(const DoublePrimeTable& w, double* x, std::size_t blocks,
                             std::size_t h, std::size_t k0)
    {
        for (std::size_t b = 0; b < blocks; ++b) {
            const Factor factor = entry(w, k0 + b);
            double* lo = x + 2 * h * b;
            double* hi = lo + h;
            for (std::size_t j = 0; j < h; j += V::kCount) {
                const Vector u = V::load(lo + j);
                const Vector v = V::load(hi + j);
                V::store(lo + j, reduce(V::add(u, v)));
                V::store(hi + j, multiply(V::sub(u, v), factor));
            }
        }
    }

    // Two levels per pass over blocks of 4q values: block k0 + b splits by w,
    // its halves by w_2k and w_2k+1. A lazy pass leaves the values it does
    // not multiply unreduced (kLazyPairs has their bounds).
    template <bool kLazy>
    static void forwardPair(const DoublePrimeTable& t, double* x, std::size_t blocks, std::size_t q,
                            std::size_t k0)
    {
        // Block b covers x[4qb, 4q(b+1)) in four quarters. The first level pairs quarter 0 with
        // quarter 2 and quarter 1 with quarter 3, both by w_k. The second level pairs the first
        // two results by w_2k and the last two by w_(2k+1).
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t k = k0 + b;
            const Factor w = entry(t, k);
            const Factor first = entry(t, 2 * k);
            const Factor second = entry(t, 2 * k + 1);
            double* x0 = x + 4 * q * b;
            double* x1 = x0 + q;
            double* x2 = x1 + q;
            double* x3 = x2 + q;
            for (std::size_t j = 0; j < q; j += V::kCount) {
                // When lazy, a and bb pass unreduced into the sums; c, d and both second-level
                // products come out of multiply already reduced.
                const Vector a = kLazy ? V::load(x0 + j) : reduce(V::load(x0 + j));
                const Vector bb = kLazy ? V::load(x1 + j) : reduce(V::load(x1 + j));
                const Vector c = multiply(V::load(x2 + j), w);
                const Vector d = multiply(V::load(x3 + j), w);
                const Vector ac = V::add(a, c);
                const Vector bd = multiply(V::add(bb, d), first);
                const Vector acDifference = V::sub(a, c);
                const Vector bdDifference = multiply(V::sub(bb, d), second);
                V::store(x0 + j, V::add(ac, bd));
                V::store(x1 + j, V::sub(ac, bd));
                V::store(x2 + j, V::add(acDifference, bdDifference));
                V::store(x3 + j, V::sub(acDifference, bdDifference));
            }
        }
    }

    // forwardPair on one block whose values from filled <= 3q on are zero:
    // d is zero, and so is c past filled.
    template <bool kLazy>
    static void forwardPairOverZeros(const DoublePrimeTable& t, double* x, std::size_t q,
                                     std::size_t k, std::size_t filled)
    {
        const Factor w = entry(t, k);
        const Factor first = entry(t, 2 * k);
        const Factor second = entry(t, 2 * k + 1);
        double* x0 = x;
        double* x1 = x0 + q;
        double* x2 = x1 + q;
        double* x3 = x2 + q;
        // third counts the nonzero values of the third quarter. With q = 16 and filled = 40, third
        // = 8, so c is multiplied only at j < 8. With filled ≤ 2q, third = 0 and every c is zero.
        const std::size_t third = filled > 2 * q ? filled - 2 * q : 0;
        // With d zero, bb + d and bb − d are both bb, so bb is multiplied by first and by second
        // directly.
        const auto butterflies = [&](std::size_t j, Vector a, Vector c) {
            const Vector bb = kLazy ? V::load(x1 + j) : reduce(V::load(x1 + j));
            const Vector ac = V::add(a, c);
            const Vector bd = multiply(bb, first);
            const Vector acDifference = V::sub(a, c);
            const Vector bdDifference = multiply(bb, second);
            V::store(x0 + j, V::add(ac, bd));
            V::store(x1 + j, V::sub(ac, bd));
            V::store(x2 + j, V::add(acDifference, bdDifference));
            V::store(x3 + j, V::sub(acDifference, bdDifference));
        };
        std::size_t j = 0;
        for (; j < third; j += V::kCount) {
            butterflies(j, kLazy ? V::load(x0 + j) : reduce(V::load(x0 + j)),
                        multiply(V::load(x2 + j), w));
        }
        for (; j < q; j += V::kCount) {
            // u + 0 and u - 0: the value itself, reduced or not.
            const Vector a = kLazy ? V::load(x0 + j) : reduce(V::load(x0 + j));
            butterflies(j, a, V::splat(0.0));
        }
    }

    // Undoes forwardPair level by level in reverse. First each half is split by first and second,
    // then quarters 0 and 2 and quarters 1 and 3 are joined by w. All four loads come before any
    // store, so storing x1 after x2 reads nothing already overwritten.
    static void inversePair(const DoublePrimeTable& t, double* x, std::size_t blocks, std::size_t q,
                            std::size_t k0)
    {
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t k = k0 + b;
            const Factor w = entry(t, k);
            const Factor first = entry(t, 2 * k);
            const Factor second = entry(t, 2 * k + 1);
            double* x0 = x + 4 * q * b;
            double* x1 = x0 + q;
            double* x2 = x1 + q;
            double* x3 = x2 + q;
            for (std::size_t j = 0; j < q; j += V::kCount) {
                const Vector a = V::load(x0 + j);
                const Vector bb = V::load(x1 + j);
                const Vector c = V::load(x2 + j);
                const Vector d = V::load(x3 + j);
                const Vector ab = V::add(a, bb);
                const Vector abDifference = multiply(V::sub(a, bb), first);
                const Vector cd = V::add(c, d);
                const Vector cdDifference = multiply(V::sub(c, d), second);
                V::store(x0 + j, reduce(V::add(ab, cd)));
                V::store(x2 + j, multiply(V::sub(ab, cd), w));
                V::store(x1 + j, V::add(abDifference, cdDifference));
                V::store(x3 + j, multiply(V::sub(abDifference, cdDifference), w));
            }
        }
    }

    // The truncated transforms' passes (double_prime_kernels.h) on
    // [begin, end), half = s / 2.
    static void foldIntoFirstChild(DoublePrimeFactor factor, double* x, std::size_t half,
                                   std::size_t end)
    {
        // For j < end, x[j] becomes reduce(x[j]) + w·x[j + half], which is the first child's
        // input; the second half is read but never written.
        const Factor w = splat(factor);
        for (std::size_t j = 0; j < end; j += V::kCount) {
            V::store(x + j, V::add(reduce(V::load(x + j)), multiply(V::load(x + j + half), w)));
        }
    }

    // Over [begin, end), x[j + half] becomes reduce(x[j]) − w·x[j + half], and x[j] is left as it
    // was.
    static void twistSecondChild(DoublePrimeFactor factor, double* x, std::size_t half,
                                 std::size_t begin, std::size_t end)
    {
        const Factor w = splat(factor);
        for (std::size_t j = begin; j < end; j += V::kCount) {
            V::store(x + j + half,
                     V::sub(reduce(V::load(x + j)), multiply(V::load(x + j + half), w)));
        }
    }

    // Forms (reduce(x[j]) + w·x[j + half])·(1/2) in place of x[j]; multiply supplies the reduction
    // after the halving.
    static void halveFirstChild(DoublePrimeFactor factor, double* x, std::size_t half,
                                std::size_t begin, std::size_t end)
    {
        const Factor w = splat(factor);
        // The quotient is built the same way multiplyTwiddles stores one, so multiply can take 1/2
        // like any twiddle.
        const Factor inverseOfTwo =
            splat({kHalfModDoublePrime, kHalfModDoublePrime / kDoublePrimeValue});
        for (std::size_t j = begin; j < end; j += V::kCount) {
            const Vector sum = V::add(reduce(V::load(x + j)), multiply(V::load(x + j + half), w));
            V::store(x + j, multiply(sum, inverseOfTwo));
        }
    }

    // x[j] becomes 2·reduce(x[j]) − w·x[j + half] for every j < half, and the second half is left
    // untouched.
    static void doubleLessFirstChild(DoublePrimeFactor factor, double* x, std::size_t half)
    {
        const Factor w = splat(factor);
        for (std::size_t j = 0; j < half; j += V::kCount) {
            const Vector value = reduce(V::load(x + j));
            V::store(x + j, V::sub(V::add(value, value), multiply(V::load(x + j + half), w)));
        }
    }

    // The passes over values, each on the whole vectors of [0, count);
    // each returns where they end.
    static std::size_t multiplyTwiddles(double* values, double* quotients, std::size_t count,
                                        DoublePrimeFactor factor)
    {
        const Factor w = splat(factor);
        const Vector p = V::splat(kDoublePrimeValue);
        std::size_t i = 0;
        // Example: count = 10 with four lanes runs i = 0 and 4 and returns 8, so values[8, 10)
        // remain for the caller.
        for (; i + V::kCount <= count; i += V::kCount) {
            // The result is reduced once more after multiply, so that value and value / p are
            // stored as a matching pair, as entry expects.
            const Vector value = reduce(multiply(V::load(values + i), w));
            // The new entries go at count + i, so entries [count, 2·count) become entries [0,
            // count) times the factor.
            V::store(values + count + i, value);
            V::store(quotients + count + i, V::div(value, p));
        }
        return i;
    }

    static std::size_t loadValues(const std::int32_t* values, std::size_t count, double* x)
    {
        std::size_t i = 0;
        for (; i + V::kCount <= count; i += V::kCount) {
            // Each int32 converts to double exactly, so the values are not reduced.
            V::store(x + i, V::fromInt32(values + i));
        }
        return i;
    }

    static std::size_t loadScaledValues(const std::int32_t* values, std::size_t count,
                                        DoublePrimeFactor factor, double* x)
    {
        const Factor w = splat(factor);
        std::size_t i = 0;
        for (; i + V::kCount <= count; i += V::kCount) {
            // Scaling happens on load, so no separate pass over x is needed for the factor.
            V::store(x + i, multiply(V::fromInt32(values + i), w));
        }
        return i;
    }

    static std::size_t multiplyPoints(double* x, const double* y, std::size_t count)
    {
        std::size_t i = 0;
        for (; i + V::kCount <= count; i += V::kCount) {
            // Pointwise product of two transforms; x is overwritten and y is only read.
            V::store(x + i, multiply(V::load(x + i), V::load(y + i)));
        }
        return i;
    }

    static std::size_t reduceSymmetric(const double* x, std::size_t count, double* to)
    {
        std::size_t i = 0;
        for (; i + V::kCount <= count; i += V::kCount) {
            // The output goes to a separate array, so x keeps its transform values.
            V::store(to + i, reduce(V::load(x + i)));
        }
        return i;
    }
};
