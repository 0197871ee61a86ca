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
