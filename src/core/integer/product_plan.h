#pragma once

#include "core/int128.h"
#include "core/primes/small_primes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// How the transform product finds scale·A·B, chosen from bounds on the
// coefficients of A·B before any transform runs. The spans here are the
// coefficients of nonzero normalised polynomials.

struct Magnitudes {
    std::uint64_t largest; // max|value|
    std::uint64_t sum;     // Σ|value|, exact: at most 2^31 · 2^21 within the degree limit
    std::int32_t lowest;
    std::int32_t highest;
};

// In one pass over the values.
Magnitudes magnitudesOf(std::span<const std::int32_t> values);

// A bound on every |coefficient| of A·B: each is a sum of a[i]·b[k - i], at
// most max|a|·Σ|b| and Σ|a|·max|b|, which for sparse or uneven operands is
// far below max|a|·max|b|·min(len A, len B).
UInt128 productBound(const Magnitudes& ofA, const Magnitudes& ofB);

// Whether every sum of products a[i]·b[j] is certain to stay inside int64,
// which lets the common case accumulate in a type the compiler vectorises.
bool productFitsInt64(std::span<const std::int32_t> a, std::span<const std::int32_t> b);

// What one image modulo the first small prime recovers: its product with
// that prime must exceed twice the bound.
inline constexpr std::uint64_t kOnePrimeBound = kSmallPrimes[0] / 2;

// How images modulo the small primes give a product x·y: images modulo the
// first `primes` small primes, three transforms each; or, when that would
// take two primes or more, the values of one operand x cut into two digits
// x = x1·2^shift + x0, x0 in [-2^(shift-1), 2^(shift-1)): if each digit's
// product with y fits one prime, the two products share y's transform,
// five transforms in all, and x0·y + 2^shift·x1·y is exact.
enum class ImageKind { Primes, Digits };

struct ImageWay {
    ImageKind kind;
    std::size_t transforms;
    std::size_t primes; // for Primes
    unsigned shift;     // for Digits
    bool digitsOfFirst; // for Digits: which operand is cut

    bool takesOnePrime() const { return kind == ImageKind::Digits || primes == 1; }
};

// The way with the fewest transforms for operands within these bounds.
ImageWay imageWayFor(const Magnitudes& ofA, std::size_t lengthA, const Magnitudes& ofB,
                     std::size_t lengthB);

// One operand x less the middle m of its range, where that saves transforms
// (a long run of values near 2^30, say): x·y = (x - m)·y + m·(1 + X + ... +
// X^(len x - 1))·y, the first by one prime, the second by window sums.
struct Centring {
    bool ofFirst; // which operand is x
    std::int32_t middle;
    ImageWay images; // for (x - m)·y: one image or digits
    Magnitudes ofY;
};

// The ways of the transform product.
enum class TransformWay {
    SmallPrimes, // images modulo as many small primes as the bound asks for
    DoublePrime, // one image modulo the double prime (double_prime_ntt.h)
    Digits,      // the digits of one operand (`images`), one prime each
    Centred,     // one operand less its middle (`centring`)
};

struct TransformPlan {
    TransformWay way;
    SmallPrimeModulus primes; // what the bound on A·B asks for
    // When present, first one image modulo the first small prime, read
    // within this bound on every |coefficient| (Cauchy-Schwarz), unless it
    // leaves too many signs open; `way` otherwise.
    std::optional<std::uint32_t> normBound;
    ImageWay images;
    Centring centring;
};

// Where the double prime may be taken: where its transforms run on lanes
// (the product's own choice), or nowhere, which lets tests reach the ways
// beneath it on any machine.
enum class DoublePrimeUse { WhereOnLanes, Never };

// The cheapest way for A·B·scale, scale nonzero: one small prime where it
// suffices, or where the norm bound allows it; else one image modulo the
// double prime, which costs about three small-prime transforms and less
// than the rewritings for one small prime (measured in bench/README.md);
// without it, those rewritings (middle, digits) or as many small primes as
// the bound asks for. The rewritings and the norm bound need
// |scale| <= 2^31.
TransformPlan transformPlanFor(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                               std::int64_t scale,
                               DoublePrimeUse use = DoublePrimeUse::WhereOnLanes);
