#include "core/integer/gcd.h"

#include "core/integer/coefficient_range.h"
#include "core/integer/content.h"
#include "core/integer/divisibility.h"
#include "core/integer/heuristic_gcd.h"
#include "core/integer/multimodular_gcd.h"
#include "core/integer/tiny_gcd.h"
#include "core/integer/wide_coefficients.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <optional>
#include <span>
#include <vector>

// The helpers below take the coefficients of nonzero Polynomials as spans and
// rely on their normalised form (the last value nonzero).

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
    if (a.size() <= kTinyLength && b.size() <= kTinyLength) {
        if (std::optional<Polynomial> gcd = tinyGcd(a, b)) {
            return std::move(*gcd);
        }
    }
    const WideCoefficients primitiveA = widePrimitivePart(first);
    const WideCoefficients primitiveB = widePrimitivePart(second);
    if (primitiveA == primitiveB) {
        return toPolynomial(primitiveA); // one polynomial named twice, say
    }
    // Candidates refused by the heuristic gcd's proof, not proven again.
    std::vector<WideCoefficients> refused;
#ifdef POLYCALC_HAVE_GMP
    if (std::optional<WideCoefficients> gcd = heuristicGcd(primitiveA, primitiveB, refused)) {
        return toPolynomial(*gcd);
    }
#endif
    return toPolynomial(primitiveGcd(primitiveA, primitiveB, refused));
}

namespace {

// The last polynomial that foldGcd proved a multiple of its running gcd, with
// that gcd, per thread: the same input named again in a gcd of many is
// recognised by one comparison instead of a proof.
struct ProvenMultiple {
    std::vector<std::int32_t> gcd;
    std::vector<std::int32_t> multiple;
};
thread_local ProvenMultiple lastProven;

bool equalValues(const std::vector<std::int32_t>& kept, std::span<const std::int32_t> values)
{
    return std::equal(kept.begin(), kept.end(), values.begin(), values.end());
}

} // namespace

Polynomial foldGcd(const Polynomial& gcd, const Polynomial& next)
{
    const std::span<const std::int32_t> g = gcd.coefficients();
    const std::span<const std::int32_t> n = next.coefficients();
    const bool primitive =
        g.size() >= 2 && n.size() >= g.size() && g.back() > 0 && coefficientContent(gcd) == 1;
    if (primitive && ((equalValues(lastProven.gcd, g) && equalValues(lastProven.multiple, n)) ||
                      dividesByCheapProof(n, g))) {
        return gcd;
    }
    Polynomial result = polynomialGcd(gcd, next);
    if (primitive && std::ranges::equal(result.coefficients(), g)) {
        try {
            lastProven.gcd.assign(g.begin(), g.end());
            lastProven.multiple.assign(n.begin(), n.end());
        } catch (const std::bad_alloc&) {
            lastProven = ProvenMultiple{}; // only a shortcut is lost
        }
    }
    return result;
}
