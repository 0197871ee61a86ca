/*
 * Computes the gcd of the primitive parts of two integer polynomials, trying cheap shortcuts
 * first: a zero or constant operand, then equal primitive parts. Next it tries heuristicGcd, and
 * it runs primitiveGcd only when the heuristic returns nothing. foldGcd extends a running gcd by
 * one more polynomial. It returns the running gcd unchanged when that gcd already divides the next
 * one, and calls polynomialGcd otherwise.
 */
#include "core/gcd.h"

#include "core/coefficient_range.h"
#include "core/content.h"
#include "core/heuristic_gcd.h"
#include "core/modular_gcd.h"

#include <cassert>
#include <optional>
#include <vector>

Polynomial polynomialGcd(std::span<const std::int32_t> first, std::span<const std::int32_t> second)
{
    const std::span<const std::int32_t> a = withoutLeadingZeros(first);
    const std::span<const std::int32_t> b = withoutLeadingZeros(second);
    assert(!b.empty());
    if (a.empty()) {
        return primitivePart(b);
    }
    // A constant shares no factor of degree 1 or more with anything, so the gcd is 1.
    if (a.size() == 1 || b.size() == 1) {
        return Polynomial{{1}};
    }
    // Primitive parts are held in 64 bits because a positive leading coefficient can need 2^31, as
    // for -2147483648X + 1.
    const std::vector<std::int64_t> primitiveA = widePrimitivePart(a);
    const std::vector<std::int64_t> primitiveB = widePrimitivePart(b);
    if (primitiveA == primitiveB) {
        return toPolynomial(primitiveA); // one polynomial named twice, say
    }
    if (std::optional<std::vector<std::int64_t>> gcd = heuristicGcd(primitiveA, primitiveB)) {
        return toPolynomial(*gcd);
    }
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
    // Both have one degree and the caller ensures g.back() > 0, so each c·g[i] stays below 2^62 in
    // size in int64. Example: n = 2 + 4X and g = 1 + 2X give c = 2, and both terms match.
    const std::int64_t c = std::int64_t{n.back()} / g.back();
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i] != c * g[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

Polynomial foldGcd(const Polynomial& gcd, std::span<const std::int32_t> next)
{
    const std::span<const std::int32_t> g = withoutLeadingZeros(gcd.coefficients);
    const std::span<const std::int32_t> n = withoutLeadingZeros(next);
    // A primitive g with positive leading coefficient that divides next is already the gcd of
    // itself and next's primitive part, so g is returned as is. An equal-degree next needs only
    // isMultiple, and a higher-degree one goes to dividesByQuotientImage. A constant g, a negative
    // lead, or a shorter or zero next all take the full polynomialGcd.
    if (g.size() >= 2 && n.size() >= g.size() && g.back() > 0 && coefficientContent(g) == 1 &&
        (n.size() == g.size() ? isMultiple(n, g)
                              : dividesByQuotientImage(std::vector<std::int64_t>(n.begin(), n.end()),
                                                       std::vector<std::int64_t>(g.begin(), g.end())))) {
        return Polynomial{{g.begin(), g.end()}};
    }
    return polynomialGcd(gcd.coefficients, next);
}
