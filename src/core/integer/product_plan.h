#pragma once

#include "core/int128.h"
#include "core/primes/small_primes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

// How the transform product finds scale·A·B, chosen from bounds on the
// coefficients of A·B before any transform runs, as one record per way:
// each holds what its way reads, and the file named in it runs it. The
// spans here are the coefficients of nonzero normalised polynomials.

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

// What one image modulo the first small prime recovers: its product with
// that prime must exceed twice the bound.
inline constexpr std::uint64_t kOnePrimeBound = kSmallPrimes[0] / 2;

// Images modulo the first `primes.count` small primes, three transforms
// each (transform_product.cpp).
struct BySmallPrimes {
    SmallPrimeModulus primes;
};

// One image modulo the double prime (double_prime_ntt.h).
struct ByDoublePrime {};

// One image modulo the first small prime (one_prime_product.h): three
// transforms.
struct ByOneImage {};

// The values of one operand x cut into two digits x = x1·2^shift + x0, x0 in
// [-2^(shift-1), 2^(shift-1)), each digit's product with the other operand y
// within one small prime; the two products share y's transform, five
// transforms in all (digits_product.h).
struct ByDigits {
    unsigned shift;
    bool ofFirst; // whether x is A
};

// The ways of one small prime for a product x·y.
using OnePrimeWay = std::variant<ByOneImage, ByDigits>;

// One operand x less the middle m of its range, where that saves transforms
// (a long run of values near 2^30, say): x·y = (x - m)·y + m·(1 + X + ... +
// X^(len x - 1))·y, the first by one small prime, the second by window sums
// (centred_product.h).
struct ByCentring {
    bool ofFirst; // whether x is A
    std::int32_t middle;
    OnePrimeWay rest; // for (x - m)·y, by the bounds of the range
    Magnitudes ofY;
};

using TransformWay = std::variant<BySmallPrimes, ByDoublePrime, ByDigits, ByCentring>;

struct TransformPlan {
    TransformWay way;
    // When present, tried before `way`: one image modulo the first small
    // prime read within this bound on every |coefficient| (Cauchy-Schwarz),
    // which gives up where it leaves too many signs open
    // (norm_bound_product.h). Set only where `way` takes more than one image.
    std::optional<std::uint32_t> normBound;
};

// The way of one small prime for x·y within these bounds (one image, or
// else the digits of either operand), if there is one.
std::optional<OnePrimeWay> onePrimeWayFor(const Magnitudes& ofX, std::size_t lengthX,
                                          const Magnitudes& ofY, std::size_t lengthY);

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
