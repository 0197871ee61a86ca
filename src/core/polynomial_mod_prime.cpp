/*
 * Computes images of integer polynomials modulo a prime and their monic gcd. Operands with more
 * than kHalfGcdMinDegree coefficients go to the half-gcd. Shorter ones go to gcdByEuclid, which
 * alternates reduceBy and a swap until the divisor is empty, then makes the survivor monic.
 */
#include "core/polynomial_mod_prime.h"

#include "core/half_gcd.h"
#include "core/interruption.h"
#include "core/modular_arithmetic.h"

#include <algorithm>
#include <utility>

namespace {

void dropLeadingZeros(std::vector<std::uint64_t>& values)
{
    while (!values.empty() && values.back() == 0) {
        values.pop_back();
    }
}

void makeMonic(std::vector<std::uint64_t>& values, std::uint64_t p)
{
    // Requires a nonempty array; scaling by the inverse of the top coefficient turns it into 1.
    const FixedMultiplier inverse = fixedMultiplier(inverseMod(values.back(), p), p);
    for (std::uint64_t& value : values) {
        value = multiplyBy(inverse, value, p);
    }
}

// a <- a mod b, for a nonzero b. Each leading term is cancelled by
// subtracting its multiple of b, whose top term is known to match it.
void reduceBy(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b, std::uint64_t p)
{
    // With m = deg b, each step clears a[top] for top from the highest index down to m. For
    // example a = X^2 + 1, b = X + 1, p = 5 ends as [2], which is a at X = -1.
    const std::size_t m = b.size() - 1;
    const std::uint64_t inverseLead = inverseMod(b.back(), p);
    for (std::size_t top = a.size(); top-- > m;) {
        throwIfInterrupted();
        if (a[top] == 0) {
            continue;
        }
        const FixedMultiplier q = fixedMultiplier(mulMod(a[top], inverseLead, p), p);
        std::uint64_t* row = a.data() + (top - m);
        for (std::size_t i = 0; i < m; ++i) {
            row[i] = subMod(row[i], multiplyBy(q, b[i], p), p);
        }
        // The top term cancels exactly by the choice of q, so it is set rather than computed.
        a[top] = 0;
    }
    // Only the m lowest coefficients can still be nonzero; an a already shorter than b is left as
    // it was.
    a.resize(std::min(a.size(), m));
    dropLeadingZeros(a);
}

} // namespace

std::vector<std::uint64_t> reduceModPrime(std::span<const std::int64_t> coefficients, std::uint64_t p)
{
    std::vector<std::uint64_t> image(coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        image[i] = reduceMod(coefficients[i], p);
    }
    dropLeadingZeros(image);
    return image;
}

std::vector<std::uint64_t> gcdModPrime(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b, std::uint64_t p)
{
    if (std::max(a.size(), b.size()) > kHalfGcdMinDegree) {
        return gcdByHalfGcd(std::move(a), std::move(b), p);
    }
    return gcdByEuclid(std::move(a), std::move(b), p);
}

std::vector<std::uint64_t> gcdByEuclid(std::vector<std::uint64_t> a, std::vector<std::uint64_t> b, std::uint64_t p)
{
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    while (!b.empty()) {
        reduceBy(a, b, p);
        std::swap(a, b);
    }
    // Both operands zero leave a empty, and the empty result is returned unchanged.
    if (!a.empty()) {
        makeMonic(a, p);
    }
    return a;
}
