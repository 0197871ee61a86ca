#include "core/integer/content.h"

#include "core/integer/coefficient_range.h"
#include "core/integer/wide_coefficients.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <numeric>

namespace {

std::uint32_t magnitude32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return value < 0 ? 0U - bits : bits;
}

// The inverse of an odd number modulo 2^N for the width of Word, by Newton's
// steps (each doubles the correct low bits; m·m ≡ 1 modulo 8 starts with 3).
template <typename Word> Word inverseOfOdd(Word odd)
{
    assert(odd % 2 == 1);
    Word inverse = odd;
    for (int correctBits = 3; correctBits < std::numeric_limits<Word>::digits; correctBits *= 2) {
        inverse *= Word{2} - odd * inverse;
    }
    return inverse;
}

// Whether a magnitude is a multiple of d = m·2^t (m odd), by one product: u
// is a multiple exactly when rotr(u·m⁻¹ mod 2^32, t) <= (2^32 - 1) / d.
// Multiplying by m⁻¹ maps the multiples of m onto 0 .. (2^32 - 1) / m, and
// a u with one of its low t bits set comes out of the rotation above that.
struct MultipleTest {
    explicit MultipleTest(std::uint32_t divisor)
        : shift(std::countr_zero(divisor)), inverse(inverseOfOdd(divisor >> shift)),
          limit(std::numeric_limits<std::uint32_t>::max() / divisor)
    {
    }

    bool divides(std::uint32_t u) const { return std::rotr(u * inverse, shift) <= limit; }

    int shift;
    std::uint32_t inverse;
    std::uint32_t limit;
};

// Whether every value is a multiple of the test's divisor, on lanes.
POLYCALC_VECTORISED bool allMultiples(const std::int32_t* values, std::size_t size,
                                      MultipleTest test)
{
    std::uint32_t refused = 0;
    for (std::size_t i = 0; i < size; ++i) {
        refused |= static_cast<std::uint32_t>(!test.divides(magnitude32(values[i])));
    }
    return refused == 0;
}

// The coefficients that set the candidate content before the others are
// only tested against it.
constexpr std::size_t kCandidateCoefficients = 4;
// The values tested on lanes at a time; a block with a value that is no
// multiple is gone through again one value at a time.
constexpr std::size_t kTestedBlock = 256;

} // namespace

// Most polynomials reach content 1 within a few coefficients. The others
// take a candidate from the first few and test the rest against it by one
// product each, a gcd only where a value is no multiple; that lowers the
// candidate by a factor of 2 or more, so happens at most 31 times.
std::int64_t coefficientContent(const Polynomial& polynomial)
{
    assert(!polynomial.isZero());
    const std::span<const std::int32_t> values = polynomial.coefficients();
    std::uint32_t content = 0;
    std::size_t i = 0;
    for (; i < values.size() && (i < kCandidateCoefficients || content == 0); ++i) {
        content = std::gcd(content, magnitude32(values[i]));
        if (content == 1) {
            return 1;
        }
    }
    MultipleTest test(content);
    while (i < values.size()) {
        const std::size_t end = std::min(values.size(), i + kTestedBlock);
        if (allMultiples(values.data() + i, end - i, test)) {
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            const std::uint32_t u = magnitude32(values[i]);
            if (!test.divides(u)) {
                content = std::gcd(content, u);
                if (content == 1) {
                    return 1;
                }
                test = MultipleTest(content);
            }
        }
    }
    return content;
}

// Division by the content d = m·2^t, exact: a shift by t and a product with
// m's inverse modulo 2^64, whose low 64 bits are the quotient.
WideCoefficients widePrimitivePart(const Polynomial& polynomial)
{
    const std::vector<std::int32_t>& coefficients = polynomial.coefficients();
    const auto content = static_cast<std::uint64_t>(coefficientContent(polynomial));
    const int shift = std::countr_zero(content);
    const std::uint64_t inverse = inverseOfOdd(content >> shift);
    const std::uint64_t factor = polynomial.leading() < 0 ? 0 - inverse : inverse;
    WideCoefficients result(coefficients.size());
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const auto shifted = static_cast<std::uint64_t>(std::int64_t{coefficients[i]} >> shift);
        result[i] = static_cast<std::int64_t>(shifted * factor);
    }
    return result;
}

Polynomial primitivePart(const Polynomial& polynomial)
{
    return toPolynomial(widePrimitivePart(polynomial));
}
