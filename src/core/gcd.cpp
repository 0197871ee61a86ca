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


Polynomial foldGcd(const Polynomial& gcd, std::span<const std::int32_t> next)
{
    const std::span<const std::int32_t> g = withoutLeadingZeros(gcd.coefficients);
    const std::span<const std::int32_t> n = withoutLeadingZeros(next);
    if (g.size() >= 2 && n.size() >= g.size() && g.back() > 0 && coefficientContent(g) == 1 &&
        dividesByQuotientImage(std::vector<std::int64_t>(n.begin(), n.end()),
                               std::vector<std::int64_t>(g.begin(), g.end()))) {
        return Polynomial{{g.begin(), g.end()}};
    }
    return polynomialGcd(gcd.coefficients, next);
}
