#include "core/integer/content.h"

#include "core/integer/coefficient_range.h"
#include "core/integer/wide_coefficients.h"
#include "core/vectorised.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <numeric>
#include <type_traits>

namespace {

template <typename Value> std::make_unsigned_t<Value> magnitudeOf(Value value)
{
    using Word = std::make_unsigned_t<Value>;
    const auto bits = static_cast<Word>(value);
    return value < 0 ? Word{0} - bits : bits;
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
// is a multiple exactly when rotr(u·m⁻¹ mod 2^N, t) <= (2^N - 1) / d.
// Multiplying by m⁻¹ maps the multiples of m onto 0 .. (2^N - 1) / m, and
// a u with one of its low t bits set comes out of the rotation above that.
template <typename Word> struct MultipleTest {
    explicit MultipleTest(Word divisor)
        : shift(std::countr_zero(divisor)), inverse(inverseOfOdd<Word>(divisor >> shift)),
          limit(std::numeric_limits<Word>::max() / divisor)
    {
    }

    bool divides(Word u) const { return std::rotr(static_cast<Word>(u * inverse), shift) <= limit; }

    int shift;
    Word inverse;
    Word limit;
};

template <typename Value>
bool allMultiples(const Value* values, std::size_t size,
                  MultipleTest<std::make_unsigned_t<Value>> test)
{
    std::make_unsigned_t<Value> refused = 0;
    for (std::size_t i = 0; i < size; ++i) {
        refused |= static_cast<std::make_unsigned_t<Value>>(!test.divides(magnitudeOf(values[i])));
    }
    return refused == 0;
}

// The 32-bit test on lanes (64-bit products have none in AVX2).
POLYCALC_VECTORISED bool allMultiplesOnLanes(const std::int32_t* values, std::size_t size,
                                             MultipleTest<std::uint32_t> test)
{
    return allMultiples(values, size, test);
}

bool allMultiplesOnLanes(const std::int64_t* values, std::size_t size,
                         MultipleTest<std::uint64_t> test)
{
    return allMultiples(values, size, test);
}

// The values that set the candidate content before the others are only
// tested against it.
constexpr std::size_t kCandidateValues = 4;
// The values tested on lanes at a time; a block with a value that is no
// multiple is gone through again one value at a time.
constexpr std::size_t kTestedBlock = 256;

// Most polynomials reach content 1 within a few values. The others take a
// candidate from the first few and test the rest against it by one product
// each, a gcd only where a value is no multiple; that lowers the candidate
// by a factor of 2 or more, so happens at most once per bit.
template <typename Value> std::make_unsigned_t<Value> contentOf(std::span<const Value> values)
{
    using Word = std::make_unsigned_t<Value>;
    Word content = 0;
    std::size_t i = 0;
    for (; i < values.size() && (i < kCandidateValues || content == 0); ++i) {
        content = std::gcd(content, magnitudeOf(values[i]));
        if (content == 1) {
            return 1;
        }
    }
    if (content == 0) {
        return 0;
    }
    MultipleTest<Word> test(content);
    while (i < values.size()) {
        const std::size_t end = std::min(values.size(), i + kTestedBlock);
        if (allMultiplesOnLanes(values.data() + i, end - i, test)) {
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            const Word u = magnitudeOf(values[i]);
            if (!test.divides(u)) {
                content = std::gcd(content, u);
                if (content == 1) {
                    return 1;
                }
                test = MultipleTest<Word>(content);
            }
        }
    }
    return content;
}

// The quotients by d = ±m·2^t, exact: a shift by t and a product with ±m's
// inverse modulo 2^64, whose low 64 bits are the quotient.
template <typename Value>
void divideExactlyInto(std::span<const Value> values, std::int64_t divisor,
                       std::span<std::int64_t> quotients)
{
    const std::uint64_t magnitude = magnitudeOf(divisor);
    const int shift = std::countr_zero(magnitude);
    const std::uint64_t inverse = inverseOfOdd(magnitude >> shift);
    const std::uint64_t factor = divisor < 0 ? 0 - inverse : inverse;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto shifted = static_cast<std::uint64_t>(std::int64_t{values[i]} >> shift);
        quotients[i] = static_cast<std::int64_t>(shifted * factor);
    }
}

} // namespace

std::int64_t coefficientContent(const Polynomial& polynomial)
{
    assert(!polynomial.isZero());
    return contentOf(std::span<const std::int32_t>(polynomial.coefficients()));
}

std::uint64_t wideContent(WideView values)
{
    return contentOf(values);
}

void divideExactly(std::span<std::int64_t> values, std::int64_t divisor)
{
    assert(divisor != 0 && divisor != std::numeric_limits<std::int64_t>::min());
    divideExactlyInto(std::span<const std::int64_t>(values), divisor, values);
}

WideCoefficients widePrimitivePart(const Polynomial& polynomial)
{
    const std::vector<std::int32_t>& coefficients = polynomial.coefficients();
    const std::int64_t content = coefficientContent(polynomial);
    WideCoefficients result(coefficients.size());
    divideExactlyInto(std::span<const std::int32_t>(coefficients),
                      polynomial.leading() < 0 ? -content : content, result);
    return result;
}

Polynomial primitivePart(const Polynomial& polynomial)
{
    return toPolynomial(widePrimitivePart(polynomial));
}
