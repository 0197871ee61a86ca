#include "core/polynomial_mod_prime.h"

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
    const FixedMultiplier inverse = fixedMultiplier(inverseMod(values.back(), p), p);
    for (std::uint64_t& value : values) {
        value = multiplyBy(inverse, value, p);
    }
}

// a <- a mod b, for a monic b. Each leading term is cancelled by subtracting
// its multiple of b; the product of the term and b[m] = 1 is known to be it.
void reduceByMonic(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b, std::uint64_t p)
{
    const std::size_t m = b.size() - 1;
    for (std::size_t top = a.size(); top-- > m;) {
        throwIfInterrupted();
        if (a[top] == 0) {
            continue;
        }
        const FixedMultiplier q = fixedMultiplier(a[top], p);
        std::uint64_t* row = a.data() + (top - m);
        for (std::size_t i = 0; i < m; ++i) {
            row[i] = subMod(row[i], multiplyBy(q, b[i], p), p);
        }
        a[top] = 0;
    }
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
    dropLeadingZeros(a);
    dropLeadingZeros(b);
    while (!b.empty()) {
        makeMonic(b, p);
        reduceByMonic(a, b, p);
        std::swap(a, b);
    }
    if (!a.empty()) {
        makeMonic(a, p);
    }
    return a;
}
