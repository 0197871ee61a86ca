#pragma once

// Quotients and divisors crafted so that a division's steps move each
// position's values far, and the walks of those values under the steps:
// starts put exactly at a 32-bit limit the walk touches, or one beyond.

#include "random_polynomials.h"

#include "core/int128.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// Divisors of a few large values, constant, alternating in sign, a few units
// uneven, sloped or uneven at large, against quotients of the kind that
// keeps their walks within 32 bits; and small values of both.
enum class Shape {
    sparseDivisor,
    constantDivisor,
    alternatingDivisor,
    nearlyConstantDivisor,
    slopedDivisor,
    unevenDivisor,
    small
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr Int128 kLowest = std::numeric_limits<std::int32_t>::min();
constexpr Int128 kHighest = kMax;

// A large divisor value of either sign, the limits themselves included.
inline std::int32_t largeValue(RandomPolynomials& random)
{
    const std::int32_t limits[] = {kMax, std::numeric_limits<std::int32_t>::min(),
                                   static_cast<std::int32_t>(random.between(1 << 30, kMax))};
    const std::int32_t value = limits[random.between(0, 2)];
    return random.oneIn(2) || value == limits[1] ? value : -value;
}

// Terms whose nonzero values alternate 1, -1 with zeros between: every sum
// of consecutive terms is -1, 0 or 1. The highest is nonzero.
inline std::vector<std::int32_t> alternatingTerms(RandomPolynomials& random, int count)
{
    std::vector<std::int32_t> terms(static_cast<std::size_t>(count));
    std::int32_t sign = 1;
    for (std::int32_t& term : terms) {
        if (!random.oneIn(3)) {
            term = sign;
            sign = -sign;
        }
    }
    if (terms.back() == 0) {
        terms.back() = sign;
    }
    return terms;
}

struct Operands {
    std::vector<std::int32_t> quotient;
    std::vector<std::int32_t> divisor;
};

// A quotient of k terms and a divisor of degree m of that shape, each with a
// nonzero highest term.
inline Operands craftedOperands(RandomPolynomials& random, Shape shape, int m, int k)
{
    const auto count = static_cast<std::size_t>(m) + 1;
    Operands made{random.smallPolynomial(k - 1, 3).coefficients(),
                  std::vector<std::int32_t>(count)};
    made.quotient.back() = made.quotient.back() == 0 ? 1 : made.quotient.back();
    const std::int32_t c = largeValue(random);
    switch (shape) {
    case Shape::sparseDivisor:
        made.quotient = withLeading(random.smallPolynomial(k - 1, 1), 1).coefficients();
        made.divisor.front() = largeValue(random);
        made.divisor[static_cast<std::size_t>(random.between(0, m))] = largeValue(random);
        break;
    case Shape::constantDivisor:
        made.divisor.assign(count, c);
        made.quotient = alternatingTerms(random, k);
        break;
    case Shape::alternatingDivisor:
        made.quotient = alternatingTerms(random, k);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t d = std::max(c, -kMax);
            made.divisor[i] = i % 2 == 0 ? d : -d;
        }
        for (std::size_t t = 1; t < made.quotient.size(); t += 2) {
            made.quotient[t] = -made.quotient[t];
        }
        break;
    case Shape::nearlyConstantDivisor: // values a few units from c, towards 0
        made.quotient = alternatingTerms(random, k);
        for (std::int32_t& value : made.divisor) {
            value = static_cast<std::int32_t>(c - (c > 0 ? 1 : -1) * random.between(0, 3));
        }
        break;
    case Shape::slopedDivisor: { // values moving steadily from c towards 0, either way
        made.quotient = alternatingTerms(random, k);
        const bool rising = random.oneIn(2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t distance = rising ? count - 1 - i : i;
            made.divisor[i] =
                static_cast<std::int32_t>(c - (c > 0 ? 3 : -3) * std::int64_t(distance));
        }
        break;
    }
    case Shape::unevenDivisor: // a few quotient terms, far apart
        made.divisor = random.polynomial(m).coefficients();
        std::fill(made.quotient.begin(), made.quotient.end() - 1, 0);
        made.quotient[static_cast<std::size_t>(random.between(0, k - 1))] = 1;
        break;
    case Shape::small: made.divisor = random.smallPolynomial(m, 100).coefficients(); break;
    }
    made.divisor.back() = made.divisor.back() == 0 ? c : made.divisor.back();
    return made;
}

// How far position j's values rise above and fall below its starting value
// while the steps run (0 when they never do), and where they end.
struct Excursion {
    Int128 rise = 0;
    Int128 fall = 0;
    Int128 end = 0;
};

inline std::vector<Excursion> excursions(const Operands& made)
{
    const std::size_t k = made.quotient.size();
    const std::size_t m = made.divisor.size() - 1;
    std::vector<Excursion> result(k + m);
    for (std::size_t j = 0; j < k + m; ++j) {
        Int128 offset = 0;
        for (std::size_t t = std::min(j, k - 1) + 1; t-- > (j >= m ? j - m : 0);) {
            offset -= Int128{made.quotient[t]} * made.divisor[j - t];
            result[j].rise = std::max(result[j].rise, offset);
            result[j].fall = std::min(result[j].fall, offset);
        }
        result[j].end = offset;
    }
    return result;
}

// A start from which the walk touches a limit exactly (the top or the bottom
// at random, where its span allows both), else one from which it overflows.
inline Int128 startAtALimit(RandomPolynomials& random, const Excursion& walk)
{
    const bool fits = walk.rise - walk.fall <= kHighest - kLowest;
    const bool top = (walk.rise > 0 || walk.fall == 0) && (random.oneIn(2) || walk.fall == 0);
    return fits && top ? kHighest - walk.rise : kLowest - walk.fall;
}

// The lowest of the first `count` positions whose walk passes its extreme
// before its end (its final value then fits), else the lowest that moves:
// the last steps reach it. Nothing when none moves.
inline std::optional<std::size_t> lateOverflowPosition(const std::vector<Excursion>& walks,
                                                       std::size_t count)
{
    const auto passes = [](const Excursion& walk) {
        return (walk.rise > 0 && walk.rise > walk.end) || (walk.fall < 0 && walk.fall < walk.end);
    };
    const auto moves = [](const Excursion& walk) { return walk.rise > 0 || walk.fall < 0; };
    const auto end = walks.begin() + static_cast<std::ptrdiff_t>(count);
    auto chosen = std::find_if(walks.begin(), end, passes);
    chosen = chosen != end ? chosen : std::find_if(walks.begin(), end, moves);
    if (chosen == end) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(chosen - walks.begin());
}

// The start from which the walk goes one beyond a limit at its extreme.
inline Int128 startOneBeyond(const Excursion& walk)
{
    const bool rises = (walk.rise > 0 && walk.rise > walk.end) || walk.fall == 0;
    return rises ? kHighest - walk.rise + 1 : kLowest - walk.fall - 1;
}
