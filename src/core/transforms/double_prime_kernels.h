#pragma once

#include "core/transforms/double_prime_twiddles.h"

#include <cstddef>
#include <cstdint>

// The passes of the transforms modulo kDoublePrime (double_prime_ntt.h), on
// four double lanes with AVX2 and FMA when `lanes` is set, scalar otherwise
// (double_prime_passes.h).
// Each pass works on one node (s, k) of the transform's tree (see
// double_prime_twiddles.h): the s values at x, which the node splits by w_k.
// Every pass takes values of magnitude at most 2p and leaves them so, but
// for the lazy forward passes, which say what they take and leave.
// With lanes, s must be at least 8 and every range bound a multiple of 4.

// One table's entries w_k (values, quotients), as the lanes read them.
struct DoublePrimeTable {
    const double* values;
    const double* quotients;
};

struct DoublePrimePasses {
    const DoublePrimeTwiddles& twiddles;
    bool lanes;
    DoublePrimeTable forward;
    DoublePrimeTable inverse;
};

// Whether this processor runs the lane kernels (and the build has them).
bool doublePrimeLanesAvailable();

// The passes over these tables, on the lanes where asked and available.
DoublePrimePasses doublePrimePasses(const DoublePrimeTwiddles& twiddles, bool lanes);

// The lanes' forward passes go two levels at a time, and a lazy one leaves
// unreduced the values it does not multiply: from values within B it leaves
// them within B + 1.5p (a product is within 0.75p), and it may take B up to
// 6.5p, where its sums stay within the 8p that a product and a reduction
// take (double_prime_field.h); a pass that reduces takes values within 8p
// and leaves them within 2p. So from values within 2p, this many lazy
// passes may run (to 3.5p, 5p, 6.5p, 8p) before one reduces.
inline constexpr std::size_t kLazyPairs = 4;

// The whole forward transform of a node, level by level: its outputs in the
// tree's order (on the lanes, each run of eight in an order of its own,
// which the inverse undoes), within 2p. Its first lazyPairs pairs of levels
// are lazy (at most kLazyPairs less the lazy passes its values have been
// through since they were within 2p); the rest reduce every kLazyPairs + 1.
void forwardNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                 std::size_t lazyPairs);
// Its inverse, times s.
void inverseNode(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);

// The first split of a node: children (s/2, 2k) and (s/2, 2k + 1).
void forwardSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
// The first two, into the grandchildren (s/4, 4k + i), lazy or not (on the
// lanes; see kLazyPairs). x[filled, s) must be zero, but where
// filled <= 3s/4 the lanes take those zeros as known and form no products of
// them (the last quarter's, and the third's past filled): then they read
// only the first half and up to filled rounded up to 8.
void forwardSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                       bool lazy, std::size_t filled);
// Their inverses (without the factor 1/2 per level).
void inverseSplit(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);
void inverseSplitTwice(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);

// For the truncated transforms, with half = s/2 and w = w_k:
// x[j] = x[j] + w·x[j + half] for j < end (the first child alone, where
// x[j + half] is zero from end on);
void foldIntoFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                        std::size_t end);
// x[j + half] = x[j] - w·x[j + half] for j in [begin, end);
void twistSecondChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                      std::size_t begin, std::size_t end);
// x[j] = (x[j] + w·x[j + half]) / 2 for j in [begin, end);
void halveFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k,
                     std::size_t begin, std::size_t end);
// x[j] = 2·x[j] - w·x[j + half] for j < half.
void doubleLessFirstChild(const DoublePrimePasses& t, double* x, std::size_t s, std::size_t k);

// values[count + i] = values[i]·factor modulo p as a symmetric residue, and
// quotients[count + i] = that / p rounded, for i < count (the twiddles'
// runs, each doubled from the one before; values[0, count) symmetric).
void multiplyTwiddles(const DoublePrimePasses& t, double* values, double* quotients,
                      std::size_t count, DoublePrimeFactor factor);

// x[i] = values[i] for i < count (32-bit values need no reduction).
void loadValues(const DoublePrimePasses& t, const std::int32_t* values, std::size_t count,
                double* x);
// x[i] = values[i]·factor modulo p.
void loadScaledValues(const DoublePrimePasses& t, const std::int32_t* values, std::size_t count,
                      DoublePrimeFactor factor, double* x);
// x[i] = x[i]·y[i] modulo p for i < count.
void multiplyPoints(const DoublePrimePasses& t, double* x, const double* y, std::size_t count);
// to[i] = the symmetric residue of x[i], in [-(p-1)/2, (p-1)/2], for i < count.
void reduceSymmetric(const DoublePrimePasses& t, const double* x, std::size_t count, double* to);
// to[i] = (the symmetric residue of x[i])·scale for i < count, false when
// one of these leaves 32 bits. In doubles: a product below 2^53 is exact,
// and one beyond it rounds to no less than 2^53, so the test is exact for
// any scale.
bool reduceToCoefficients(const DoublePrimePasses& t, const double* x, std::size_t count,
                          double scale, std::int32_t* to);
// inverseSplit of the root (s, 0) of a product's transform with
// reduceToCoefficients on its results below size (s/2 < size <= s) as they
// are formed; x is left undefined. The root splits by w_0 = 1.
bool inverseSplitToCoefficients(const DoublePrimePasses& t, double* x, std::size_t s,
                                std::size_t size, double scale, std::int32_t* to);
