#include "core/gcd.h"

#include "core/coefficient_range.h"
#include "core/content.h"
#include "core/arithmetic_error.h"
#include "core/heuristic_gcd.h"
#include "core/polynomial_mod_prime.h"
#include "core/product.h"
#include "core/word_primes.h"
#include "core/modular_gcd.h"

#include <algorithm>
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
    if (a.size() == 1 || b.size() == 1) {
        return Polynomial{{1}};
    }
    const std::vector<std::int64_t> primitiveA = widePrimitivePart(a);
    const std::vector<std::int64_t> primitiveB = widePrimitivePart(b);
    if (std::optional<std::vector<std::int64_t>> gcd = heuristicGcd(primitiveA, primitiveB)) {
        return toPolynomial(*gcd);
    }
    return toPolynomial(primitiveGcd(primitiveA, primitiveB));
}

namespace {

// Whether the primitive g divides n: the quotient modulo a prime, lifted to
// symmetric range, times g must give n exactly. False also when the quotient
// is too wide to lift, which only sends the caller the slow way.
bool dividesByImage(std::span<const std::int32_t> n, std::span<const std::int32_t> g)
{
    PrimeSequence primes;
    std::uint64_t p = nextPrime(primes);
    while (g.back() % static_cast<std::int64_t>(p) == 0) {
        p = nextPrime(primes);
    }
    const std::vector<std::int64_t> wideN(n.begin(), n.end());
    const std::vector<std::int64_t> wideG(g.begin(), g.end());
    std::vector<std::uint64_t> remainder = reduceModPrime(wideN, p);
    const std::vector<std::uint64_t> quotient = divideModPrime(remainder, reduceModPrime(wideG, p), p);
    if (!remainder.empty() || quotient.size() + g.size() - 1 != n.size()) {
        return false;
    }
    std::vector<std::int32_t> lifted(quotient.size());
    for (std::size_t i = 0; i < quotient.size(); ++i) {
        // p < 2^31, so the symmetric residue fits 32 bits.
        lifted[i] = static_cast<std::int32_t>(quotient[i] > p / 2 ? static_cast<std::int64_t>(quotient[i]) -
                                                                        static_cast<std::int64_t>(p)
                                                                  : static_cast<std::int64_t>(quotient[i]));
    }
    try {
        const Polynomial product = multiplyExact(g, lifted, 1);
        return std::equal(n.begin(), n.end(), product.coefficients.begin(), product.coefficients.end());
    } catch (const CoefficientOverflow&) {
        return false; // n fits 32 bits, so the product is not n
    }
}

} // namespace

Polynomial foldGcd(const Polynomial& gcd, std::span<const std::int32_t> next)
{
    const std::span<const std::int32_t> g = withoutLeadingZeros(gcd.coefficients);
    const std::span<const std::int32_t> n = withoutLeadingZeros(next);
    if (g.size() >= 2 && n.size() >= g.size() && g.back() > 0 && coefficientContent(g) == 1 &&
        dividesByImage(n, g)) {
        return Polynomial{{g.begin(), g.end()}};
    }
    return polynomialGcd(gcd.coefficients, next);
}
