#include "core/integer/gcd.h"

#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/content.h"
#include "core/integer/heuristic_gcd.h"
#include "core/modular/modular_arithmetic.h"
#include "core/modular/modular_gcd.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <span>
#include <vector>

// The helpers below take the coefficients of nonzero Polynomials as spans and
// rely on their normalised form (the last value nonzero).

namespace {

// Operands up to this many coefficients get the coprimality check below; the
// many small commands of an interactive or piped session are of this size.
constexpr std::size_t kTinyLength = 9;

// 2^31 - 1, a prime.
constexpr std::uint64_t kTinyPrime = 2147483647;

// Residues modulo kTinyPrime in a fixed room, lowest power first.
struct TinyResidues {
    std::array<std::uint64_t, kTinyLength> values;
    std::size_t length = 0; // up to the highest nonzero residue

    explicit TinyResidues(std::span<const std::int32_t> coefficients)
    {
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            values[i] = reduceMod(coefficients[i], kTinyPrime);
            if (values[i] != 0) {
                length = i + 1;
            }
        }
    }

    void trim()
    {
        while (length > 0 && values[length - 1] == 0) {
            --length;
        }
    }
};

// Whether a and b (at most kTinyLength coefficients each, leading ones
// nonzero) are proven to share no factor of degree >= 1, by Euclid modulo
// kTinyPrime on the stack, no allocation. A common factor G of a and b has
// a leading coefficient dividing both of theirs, so when the prime divides
// neither of those, G modulo the prime keeps its degree and divides the gcd
// of the images: an image gcd of degree 0 rules G out. False means unproven,
// not "not coprime".
bool provenCoprimeTiny(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    if (reduceMod(a.back(), kTinyPrime) == 0 || reduceMod(b.back(), kTinyPrime) == 0) {
        return false;
    }
    TinyResidues u(a);
    TinyResidues v(b);
    TinyResidues* high = &u;
    TinyResidues* low = &v;
    if (high->length < low->length) {
        std::swap(high, low);
    }
    // Invariant: high->length >= low->length >= 1. Each pass replaces high by
    // lead(low)·high - lead(high)·X^shift·low, which keeps the gcd of the
    // images (lead(low) is a unit) and lowers high's degree.
    while (low->length > 1) {
        while (high->length >= low->length) {
            const std::uint64_t scale = low->values[low->length - 1];
            const std::uint64_t factor = kTinyPrime - high->values[high->length - 1];
            const std::size_t shift = high->length - low->length;
            for (std::size_t i = 0; i < shift; ++i) {
                high->values[i] = high->values[i] * scale % kTinyPrime;
            }
            for (std::size_t i = 0; i < low->length; ++i) {
                high->values[shift + i] =
                    (high->values[shift + i] * scale + low->values[i] * factor) % kTinyPrime;
            }
            high->trim();
        }
        if (high->length == 0) {
            return false; // low, of degree >= 1, divides both images
        }
        std::swap(high, low);
    }
    return true; // a nonzero constant divides the last image
}

// Whether g divides n, for short operands (g at least 2 coefficients, n at
// least as many): the division's steps over the integers, in 128 bits on the
// stack. False also when a quotient term reaches 2^62 (a true cofactor of
// these sizes stays far below), so false only means "not shown".
bool dividesTiny(std::span<const std::int32_t> n, std::span<const std::int32_t> g)
{
    constexpr Int128 kTermLimit = Int128{1} << 62;
    std::array<Int128, kTinyLength> rest;
    std::copy(n.begin(), n.end(), rest.begin());
    const std::size_t m = g.size() - 1;
    for (std::size_t top = n.size() - 1; top >= m; --top) {
        if (rest[top] % g.back() != 0) {
            return false;
        }
        const Int128 term = rest[top] / g.back();
        if (term >= kTermLimit || term <= -kTermLimit) {
            return false;
        }
        for (std::size_t i = 0; i <= m; ++i) {
            rest[top - m + i] -= term * g[i];
        }
    }
    return std::all_of(rest.begin(), rest.begin() + m, [](Int128 value) { return value == 0; });
}

} // namespace

Polynomial polynomialGcd(const Polynomial& first, const Polynomial& second)
{
    const std::span<const std::int32_t> a = first.coefficients();
    const std::span<const std::int32_t> b = second.coefficients();
    assert(!b.empty());
    if (a.empty()) {
        return primitivePart(second);
    }
    if (a.size() == 1 || b.size() == 1) {
        return Polynomial{{1}};
    }
    if (a.size() <= kTinyLength && b.size() <= kTinyLength && provenCoprimeTiny(a, b)) {
        return Polynomial{{1}};
    }
    const std::vector<std::int64_t> primitiveA = widePrimitivePart(first);
    const std::vector<std::int64_t> primitiveB = widePrimitivePart(second);
    if (primitiveA == primitiveB) {
        return toPolynomial(primitiveA); // one polynomial named twice, say
    }
#ifdef POLYCALC_HAVE_GMP
    if (std::optional<std::vector<std::int64_t>> gcd = heuristicGcd(primitiveA, primitiveB)) {
        return toPolynomial(*gcd);
    }
#endif
    return toPolynomial(primitiveGcd(primitiveA, primitiveB));
}

namespace {

// Whether n = c·g for an integer c: the quotient of two polynomials of one
// degree is a constant, so one pass decides it (the same one named again, say).
bool isMultiple(std::span<const std::int32_t> n, std::span<const std::int32_t> g)
{
    if (n.back() % g.back() != 0) {
        return false;
    }
    const std::int64_t c = std::int64_t{n.back()} / g.back();
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] != c * g[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

Polynomial foldGcd(const Polynomial& gcd, const Polynomial& next)
{
    const std::span<const std::int32_t> g = gcd.coefficients();
    const std::span<const std::int32_t> n = next.coefficients();
    if (g.size() >= 2 && n.size() >= g.size() && g.back() > 0 && coefficientContent(gcd) == 1 &&
        (n.size() == g.size() ? isMultiple(n, g)
         : n.size() <= kTinyLength
             ? dividesTiny(n, g)
             : dividesByQuotientImage(std::vector<std::int64_t>(n.begin(), n.end()),
                                      std::vector<std::int64_t>(g.begin(), g.end())))) {
        return gcd;
    }
    return polynomialGcd(gcd, next);
}
