// Decodes polynomials from the fuzzer's bytes and checks every operation of
// the core against plain exact references, most of them the unit tests' own
// (tests/reference): combinePolynomials
// and both product methods (schoolbook and transforms) against a schoolbook
// in 128 bits scaled in 256, integerDivide and divideBySteps against a
// step-by-step replay of its stopping and overflow rule plus the division
// identity, divideByTransforms against divideBySteps, coefficientContent and
// primitivePart against Euclid on 64-bit magnitudes, and polynomialGcd
// against trial division and the degree of the gcd modulo three primes; on
// long inputs also the half-gcd and the Newton division modulo a prime
// against Euclid and the schoolbook, and divides against long division.
// CoefficientOverflow must be thrown exactly when a value leaves the signed
// 32-bit range, and never otherwise (for the division: a value its steps
// decide by or show).
//
// Most inputs are short (degree up to 16, every coefficient chosen by the
// bytes); one in 32 is long (up to 400 coefficients drawn from a seed
// in the bytes), so that the transforms and the half-gcd run too; one in 32
// is made against the gcd's own primes, points and thresholds
// (againstTheProgram): made against its primes, with a cofactor far wider
// than the operands, or at the edges of the divisions' blocks and of the
// first image's proof, so that an hour of fuzzing meets the unlucky images,
// the refused candidates and the long lifts. One in 32 is a product long
// enough for the transforms past the cache, with the operands' lengths at
// the truncation's thresholds (checkTransformsAtTheirEdges). On the long
// inputs the divisions modulo primes are also held against the schoolbook,
// modulo a drawn prime too, and on those made with a known divisor divides
// must prove it whatever the cofactor's width.

#include "core/arithmetic_error.h"
#include "core/int128.h"
#include "core/integer/combination.h"
#include "core/integer/content.h"
#include "core/integer/divisibility.h"
#include "core/integer/gcd.h"
#include "core/integer/heuristic_gcd.h"
#include "core/integer/integer_division.h"
#include "core/integer/multimodular_gcd.h"
#include "core/integer/product.h"
#include "core/integer/product_plan.h"
#include "core/integer/transform_product.h"
#include "core/modular/gcd_mod_prime.h"
#include "core/modular/half_gcd.h"
#include "core/modular/polynomial_mod_prime.h"
#include "core/polynomial.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/word_primes.h"
#include "core/transforms/double_prime_ntt.h"

#include "reference/exact_reference.h"
#include "reference/modular_reference.h"
#include "reference/wide_integer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Coefficients = std::vector<std::int32_t>;

// ---- Reporting

std::string show(std::span<const std::int32_t> values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? ", " : "") + std::to_string(values[i]);
    }
    return text + "]";
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "arithmetic_fuzzer: %s\n", what.c_str());
    std::abort();
}

// ---- Decoding

std::int32_t decodeCoefficient(FuzzedDataProvider& data)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::array<std::int32_t, 10> kEdges{0,    1,    -1,       2,        -2,
                                                  kMin, kMax, kMin + 1, kMax - 1, 65536};
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return kEdges[data.ConsumeIntegralInRange<std::size_t>(0, kEdges.size() - 1)];
    case 1: return data.ConsumeIntegral<std::int32_t>();
    case 2: return kMax - data.ConsumeIntegralInRange<std::int32_t>(0, 255);
    case 3: return kMin + data.ConsumeIntegralInRange<std::int32_t>(0, 255);
    case 4: {
        const int shift = data.ConsumeIntegralInRange<int>(0, 30);
        return (std::int32_t{1} << shift) * (data.ConsumeBool() ? 1 : -1);
    }
    default: return data.ConsumeIntegralInRange<std::int32_t>(-20, 20);
    }
}

constexpr std::size_t kMaxSize = 17; // degree 16 at most

// Up to kMaxSize coefficients; the highest ones may be zero.
Coefficients decodePolynomial(FuzzedDataProvider& data, std::size_t maxSize = kMaxSize)
{
    Coefficients values(data.ConsumeIntegralInRange<std::size_t>(0, maxSize));
    for (std::int32_t& value : values) {
        value = decodeCoefficient(data);
    }
    return values;
}

Coefficients trimmed(Coefficients values)
{
    while (!values.empty() && values.back() == 0) {
        values.pop_back();
    }
    return values;
}

// The decoded values as an operand of the core (which drops zero highest ones).
Polynomial polynomialOf(const Coefficients& values)
{
    return Polynomial{Coefficients(values)};
}

// ---- Combination and the product methods

// Runs compute and compares with the reference: expected is the result, or
// nullopt where CoefficientOverflow is due; DegreeOverflow is due exactly
// when degreeTooHigh, and comes first.
template <typename Compute>
void expectResult(const std::string& call, const std::optional<Coefficients>& expected,
                  bool degreeTooHigh, Compute compute)
{
    const std::string wanted = degreeTooHigh ? std::string("DegreeOverflow")
                               : expected    ? show(*expected)
                                             : std::string("CoefficientOverflow");
    try {
        const Polynomial result = compute();
        if (degreeTooHigh || !expected || result.coefficients() != *expected) {
            fail(call + " gave " + show(result.coefficients()) + ", expected " + wanted);
        }
    } catch (const CoefficientOverflow&) {
        if (degreeTooHigh || expected) {
            fail(call + " threw CoefficientOverflow, expected " + wanted);
        }
    } catch (const DegreeOverflow&) {
        if (!degreeTooHigh) {
            fail(call + " threw DegreeOverflow, expected " + wanted);
        }
    }
}

// Whether the product of these nonzero operands passes the degree limit.
bool productDegreeTooHigh(const Coefficients& left, const Coefficients& right)
{
    return static_cast<std::int64_t>(left.size() + right.size()) - 2 > kMaxDegree;
}

void checkCombination(const Coefficients& a, const Coefficients& b, std::int32_t fa,
                      std::int32_t fb, char op)
{
    const Coefficients left = trimmed(a);
    const Coefficients right = trimmed(b);
    const bool degreeTooHigh = op == '*' && !left.empty() && !right.empty() && fa != 0 && fb != 0 &&
                               productDegreeTooHigh(left, right);
    const std::string call = "combinePolynomials(" + show(a) + ", " + show(b) + ", " +
                             std::to_string(fa) + ", " + std::to_string(fb) + ", '" +
                             std::string(1, op) + "')";
    expectResult(call, degreeTooHigh ? std::nullopt : referenceCombination(a, b, fa, fb, op),
                 degreeTooHigh, [&] {
                     return combinePolynomials(polynomialOf(a), polynomialOf(b), fa, fb,
                                               combinationOf(op));
                 });
}

// Both product methods, whatever the sizes: they must agree with the
// reference exactly as multiplyChecked, which picks one of them, must.
void checkProductMethods(const Coefficients& a, const Coefficients& b, std::int32_t fa,
                         std::int32_t fb)
{
    const Coefficients left = trimmed(a);
    const Coefficients right = trimmed(b);
    if (left.empty() || right.empty() || fa == 0 || fb == 0) {
        return;
    }
    const bool degreeTooHigh = productDegreeTooHigh(left, right);
    const std::optional<Coefficients> expected =
        degreeTooHigh ? std::nullopt : referenceCombination(left, right, fa, fb, '*');
    const std::int64_t scale = std::int64_t{fa} * fb;
    const auto check = [&](const char* name, auto method) {
        const std::string call = std::string(name) + "(" + show(left) + ", " + show(right) + ", " +
                                 std::to_string(scale) + ")";
        expectResult(call, expected, degreeTooHigh,
                     [&] { return method(polynomialOf(left), polynomialOf(right), scale); });
    };
    check("multiplyBySchoolbook", multiplyBySchoolbook);
    check("multiplyBySparseTerms", multiplyBySparseTerms);
    check("multiplyByTransforms", multiplyByTransforms);
}

// ---- The double prime's transforms at their edges

// x mod 2^61 - 1 for |x| < 2^63.
std::uint64_t modMersenne61(std::int64_t x)
{
    constexpr std::int64_t q = (std::int64_t{1} << 61) - 1;
    return static_cast<std::uint64_t>((x % q + q) % q);
}

// The values as a polynomial evaluated at r modulo 2^61 - 1.
std::uint64_t valueAt(std::span<const std::int32_t> values, std::uint64_t r)
{
    constexpr std::uint64_t q = (std::uint64_t{1} << 61) - 1;
    std::uint64_t value = 0;
    for (std::size_t i = values.size(); i-- > 0;) {
        value = static_cast<std::uint64_t>((UInt128{value} * r + modMersenne61(values[i])) % q);
    }
    return value;
}

// Products long enough for transforms past the cache, with lengths at the
// truncation's thresholds: an operand a few values either side of a
// quarter, three eighths or half of the points (the first child's half and
// three quarters), the product's size either side of half the points, of a
// granule's edge or of all of them; values up to 16 bits, beyond one small
// prime, any scale. The double prime's lanes, its scalar passes and the
// small primes' transforms must give the same coefficients or the same
// refusal, and coefficients given must agree with the operands at two
// points modulo 2^61 - 1 (a wrong product passes with odds below 2^-44).
void checkTransformsAtTheirEdges(FuzzedDataProvider& data)
{
    std::mt19937_64 engine(data.ConsumeIntegral<std::uint64_t>());
    const std::size_t n = std::size_t{1} << data.ConsumeIntegralInRange<unsigned>(7, 15);
    const auto near = [&](std::size_t at) {
        return at - 8 + data.ConsumeIntegralInRange<std::size_t>(0, 16);
    };
    const std::array<std::size_t, 3> lengths = {n / 4, 3 * n / 8, n / 2};
    const std::size_t lengthA = near(lengths[data.ConsumeIntegralInRange<std::size_t>(0, 2)]);
    const std::size_t granule = std::max<std::size_t>(n / 32, 64);
    const std::array<std::size_t, 3> sizes = {
        n / 2 + 8, granule * data.ConsumeIntegralInRange<std::size_t>(16, 32), n - 8};
    const std::size_t size =
        std::clamp(near(sizes[data.ConsumeIntegralInRange<std::size_t>(0, 2)]), lengthA, n);
    const auto operand = [&](std::size_t length) {
        const std::uint32_t limit =
            (std::uint32_t{1} << data.ConsumeIntegralInRange<int>(1, 16)) - 1;
        Coefficients values(length);
        for (std::int32_t& value : values) {
            value = static_cast<std::int32_t>(engine() % (2 * limit + 1)) -
                    static_cast<std::int32_t>(limit);
        }
        values.back() = values.back() == 0 ? 1 : values.back();
        return values;
    };
    const Coefficients a = operand(lengthA);
    const Coefficients b = operand(size - lengthA + 1);
    std::int32_t scale = data.ConsumeBool() ? 1 : decodeCoefficient(data);
    scale = scale == 0 ? -1 : scale;
    const std::string call = "products of " + std::to_string(a.size()) + " by " +
                             std::to_string(b.size()) + " values, scale " + std::to_string(scale) +
                             ": ";
    const auto byDoublePrime = [&](Butterflies butterflies) -> std::optional<Coefficients> {
        Coefficients product(size);
        if (!scaledProductModDoublePrime(a, b, scale, product, butterflies)) {
            return std::nullopt;
        }
        return product;
    };
    std::optional<Coefficients> bySmallPrimes;
    try {
        bySmallPrimes =
            transformProduct(a, b, transformPlanFor(a, b, scale, DoublePrimeUse::Never), scale);
    } catch (const CoefficientOverflow&) {
    }
    if (byDoublePrime(Butterflies::vectorWhenAvailable) != bySmallPrimes) {
        fail(call + "the double prime on lanes and the small primes differ");
    }
    if (byDoublePrime(Butterflies::scalar) != bySmallPrimes) {
        fail(call + "the double prime's scalar passes and the small primes differ");
    }
    for (int i = 0; i < 2 && bySmallPrimes; ++i) {
        const std::uint64_t r = engine() >> 3;
        const std::uint64_t expected = static_cast<std::uint64_t>(
            UInt128{valueAt(a, r)} * valueAt(b, r) % ((UInt128{1} << 61) - 1) *
            modMersenne61(scale) % ((UInt128{1} << 61) - 1));
        if (valueAt(*bySmallPrimes, r) != expected) {
            fail(call + "the product disagrees with the operands at " + std::to_string(r));
        }
    }
}

// ---- Integer division

bool fits32(Int128 value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// The division by `method`, or nothing when it reports CoefficientOverflow.
std::optional<Division> divisionBy(Division (*method)(const Polynomial&, const Polynomial&),
                                   const Coefficients& dividend, const Coefficients& divisor)
{
    try {
        return method(polynomialOf(dividend), polynomialOf(divisor));
    } catch (const CoefficientOverflow&) {
        return std::nullopt;
    }
}

bool sameDivision(const std::optional<Division>& x, const std::optional<Division>& y)
{
    return x.has_value() == y.has_value() &&
           (!x || (x->quotient == y->quotient && x->remainder == y->remainder));
}

void checkDivision(const Coefficients& dividend, const Coefficients& divisor)
{
    const std::optional<Division> expected = referenceDivision(dividend, divisor);
    const std::string call = "integerDivide(" + show(dividend) + ", " + show(divisor) + ")";
    const std::string arguments = call.substr(std::string("integerDivide").size());
    // The wide steps follow the rule; the transforms, forced at every size,
    // must give what the steps give, Overflow included.
    const std::optional<Division> steps = divisionBy(divideBySteps, dividend, divisor);
    if (!sameDivision(steps, expected)) {
        fail("divideBySteps" + arguments + " differs from the replay of the rule");
    }
    if (!sameDivision(divisionBy(divideByTransforms, dividend, divisor), steps)) {
        fail("divideByTransforms" + arguments + " differs from the steps");
    }
    Division result;
    try {
        result = integerDivide(polynomialOf(dividend), polynomialOf(divisor));
    } catch (const CoefficientOverflow&) {
        if (expected) {
            fail(call + " overflowed, expected quotient " +
                 show(expected->quotient.coefficients()));
        }
        return;
    }
    if (!expected) {
        fail(call + " did not overflow");
    }
    if (result.quotient != expected->quotient || result.remainder != expected->remainder) {
        fail(call + " gave " + show(result.quotient.coefficients()) + " rest " +
             show(result.remainder.coefficients()) + ", expected " +
             show(expected->quotient.coefficients()) + " rest " +
             show(expected->remainder.coefficients()));
    }
    // The identity, independently of the replay: dividend = quotient·divisor + remainder.
    const std::vector<Wide> back =
        wideCombination(result.quotient.coefficients(), divisor, 1, 1, '*');
    std::vector<Wide> sum(
        std::max({dividend.size(), result.remainder.coefficients().size(), back.size()}));
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const auto at = [i](const Coefficients& v) { return Wide::of(i < v.size() ? v[i] : 0); };
        sum[i] = (i < back.size() ? back[i] : Wide{}) + at(result.remainder.coefficients()) -
                 at(dividend);
    }
    if (std::any_of(sum.begin(), sum.end(), [](const Wide& w) { return !(w == Wide{}); })) {
        fail(call + ": dividend != quotient*divisor + remainder");
    }
    const Coefficients& r = result.remainder.coefficients();
    if (r.size() >= divisor.size() && r.back() % std::int64_t{divisor.back()} == 0) {
        fail(call + ": stopped while the remainder's leading term was still divisible");
    }
}

// ---- Reference: content and primitive part

std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                     : static_cast<std::uint64_t>(value);
}

std::uint64_t euclid(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        a = std::exchange(b, a % b);
    }
    return a;
}

template <typename T> std::uint64_t referenceContent(std::span<const T> values)
{
    std::uint64_t content = 0;
    for (const T value : values) {
        content = euclid(content, magnitude(value));
    }
    return content;
}

// The primitive part in 64 bits (always fits): content 1, positive leading coefficient.
std::vector<std::int64_t> referencePrimitive(const Coefficients& values)
{
    const auto content = static_cast<std::int64_t>(referenceContent<std::int32_t>(values));
    const std::int64_t divisor = values.back() < 0 ? -content : content;
    std::vector<std::int64_t> result(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] % divisor != 0) {
            fail("content does not divide " + show(values));
        }
        result[i] = values[i] / divisor;
    }
    return result;
}

std::optional<Coefficients> fitting(const std::vector<std::int64_t>& values)
{
    Coefficients result(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!fits32(values[i])) {
            return std::nullopt;
        }
        result[i] = static_cast<std::int32_t>(values[i]);
    }
    return result;
}

void checkContent(const Coefficients& values)
{
    const std::string text = show(values);
    const Polynomial polynomial = polynomialOf(values);
    const std::int64_t content = coefficientContent(polynomial);
    if (static_cast<std::uint64_t>(content) != referenceContent<std::int32_t>(values)) {
        fail("coefficientContent(" + text + ") gave " + std::to_string(content));
    }
    const std::optional<Coefficients> expected = fitting(referencePrimitive(values));
    try {
        const Polynomial result = primitivePart(polynomial);
        if (!expected || result.coefficients() != *expected) {
            fail("primitivePart(" + text + ") gave " + show(result.coefficients()));
        }
    } catch (const CoefficientOverflow&) {
        if (expected) {
            fail("primitivePart(" + text + ") overflowed, expected " + show(*expected));
        }
    }
}

// ---- Reference: gcd

// Whether divisor divides dividend over the integers, by exact trial division.
bool referenceDivides(const std::vector<std::int64_t>& dividend,
                      const std::vector<std::int64_t>& divisor)
{
    return exactQuotient(widen(dividend), widen(divisor)).has_value();
}

// Primes between 2^31 and 2^32: none divides a nonzero 32-bit coefficient.
constexpr std::array<std::uint64_t, 3> kCheckPrimes{4294967291u, 4294967279u, 4294967231u};

// Checks that g is the primitive gcd of the primitive a and b: positive
// leading coefficient, content 1, divides both (exactly, by trial division,
// when exact is set; modulo the check primes always), and of the true degree:
// the lowest degree of the gcd modulo the check primes.
void checkIsGcd(const std::vector<std::int64_t>& g, const std::vector<std::int64_t>& a,
                const std::vector<std::int64_t>& b, const std::string& call, bool exact)
{
    if (g.empty() || g.back() <= 0) {
        fail(call + ": leading coefficient not positive");
    }
    if (referenceContent<std::int64_t>(g) != 1) {
        fail(call + ": content is not 1");
    }
    if (exact && (!referenceDivides(a, g) || !referenceDivides(b, g))) {
        fail(call + ": the result does not divide both");
    }
    int degree = std::numeric_limits<int>::max();
    for (const std::uint64_t p : kCheckPrimes) {
        const Residues image = residuesModulo(widen(g), p);
        const Residues imageA = residuesModulo(widen(a), p);
        const Residues imageB = residuesModulo(widen(b), p);
        if (!remainderModulo(imageA, image, p).empty() ||
            !remainderModulo(imageB, image, p).empty()) {
            fail(call + ": the result does not divide both modulo " + std::to_string(p));
        }
        degree = std::min(degree, gcdDegreeModulo(imageA, imageB, p));
    }
    if (static_cast<int>(g.size()) - 1 != degree) {
        fail(call + ": degree " + std::to_string(g.size() - 1) + ", expected " +
             std::to_string(degree));
    }
}

void checkGcd(const Coefficients& first, const Coefficients& second, bool exact)
{
    const Coefficients a = trimmed(first);
    const Coefficients b = trimmed(second);
    const std::string call = "polynomialGcd(" + show(first) + ", " + show(second) + ")";
    std::optional<Coefficients> expected;
    std::optional<std::vector<std::int64_t>> widePrimitiveA;
    const std::vector<std::int64_t> primitiveB = referencePrimitive(b);
    if (a.empty()) {
        expected = fitting(primitiveB);
    } else if (a.size() == 1 || b.size() == 1) {
        expected = Coefficients{1};
    } else {
        widePrimitiveA = referencePrimitive(a);
    }
    try {
        const Polynomial result = polynomialGcd(polynomialOf(first), polynomialOf(second));
        // The fold's shortcut (the running gcd divides the next one) must change nothing.
        if (foldGcd(result, polynomialOf(second)) != polynomialGcd(result, polynomialOf(second))) {
            fail(call + ": foldGcd differs from polynomialGcd on the result");
        }
        if (!widePrimitiveA) {
            if (!expected || result.coefficients() != *expected) {
                fail(call + " gave " + show(result.coefficients()));
            }
            return;
        }
        checkIsGcd({result.coefficients().begin(), result.coefficients().end()}, *widePrimitiveA,
                   primitiveB, call + " = " + show(result.coefficients()), exact);
#ifdef POLYCALC_HAVE_GMP
        // The fast path must agree with the images modulo primes whenever it answers.
        const std::optional<std::vector<std::int64_t>> heuristic =
            heuristicGcd(*widePrimitiveA, primitiveB);
        if (heuristic && *heuristic != primitiveGcd(*widePrimitiveA, primitiveB)) {
            fail(call + ": the heuristic gcd differs, degree " +
                 std::to_string(heuristic->size() - 1));
        }
#endif
    } catch (const CoefficientOverflow&) {
        if (!widePrimitiveA) {
            if (expected) {
                fail(call + " overflowed, expected " + show(*expected));
            }
            return;
        }
        // The overflow must be real: the gcd, found in 64 bits, is wider than
        // 32 bits (a gcd wider than 64 bits is reported by primitiveGcd itself).
        std::vector<std::int64_t> g;
        try {
            g = primitiveGcd(*widePrimitiveA, primitiveB);
        } catch (const CoefficientOverflow&) {
            return;
        }
        checkIsGcd(g, *widePrimitiveA, primitiveB, call + " (in 64 bits)", exact);
        if (fitting(g)) {
            fail(call + " overflowed, but the gcd fits 32 bits");
        }
    }
}

// divideModPrime (by blocks, Newton's iteration or the schoolbook, as the
// sizes say) against the schoolbook division, quotient and remainder.
void checkDivisionModPrime(const Residues& x, const Residues& divisor, std::uint64_t p,
                           const Coefficients& a, const Coefficients& b)
{
    if (divisor.empty()) {
        return;
    }
    Residues fast = x;
    Residues plain = x;
    if (divideModPrime(fast, divisor, p) != divideModPrimeBySchoolbook(plain, divisor, p) ||
        fast != plain) {
        fail("division modulo " + std::to_string(p) + " of images of " + show(a) + ", " + show(b) +
             " differs from the schoolbook's");
    }
}

// The gcd's fast paths modulo its first prime against the plain ones, on
// images long enough for the half-gcd's recursion and the Newton division:
// X = A·B and Y = (A + B)·B share B·gcd(A, B), and X by A + 1 leaves a
// remainder. Then divides against the plain long division, on a·b by
// b (a true divisor) and on a by b.
void checkModularPaths(const Coefficients& a, const Coefficients& b)
{
    GcdPrimeSequence primes;
    const std::uint64_t p = nextGcdPrime(primes);
    const auto wide = [](const Coefficients& values) {
        return std::vector<std::int64_t>(values.begin(), values.end());
    };
    const Residues imageA = reduceModPrime(wide(a), p);
    const Residues imageB = reduceModPrime(wide(b), p);
    if (imageA.empty() || imageB.empty()) {
        return;
    }
    Residues sum(std::max(imageA.size(), imageB.size()), 0);
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = ((i < imageA.size() ? imageA[i] : 0) + (i < imageB.size() ? imageB[i] : 0)) % p;
    }
    const Residues x = multiplyModPrime(imageA, imageB, p);
    while (!sum.empty() && sum.back() == 0) {
        sum.pop_back();
    }
    const Residues y = multiplyModPrime(sum, imageB, p);
    if (gcdByHalfGcd(x, y, p) != gcdByEuclid(x, y, p) ||
        gcdModPrime(x, y, p) != gcdByEuclid(x, y, p)) {
        fail("gcd modulo " + std::to_string(p) + " of images of " + show(a) + ", " + show(b) +
             " differs from Euclid's");
    }
    Residues plusOne = imageA; // A + 1
    plusOne[0] = (plusOne[0] + 1) % p;
    while (!plusOne.empty() && plusOne.back() == 0) {
        plusOne.pop_back();
    }
    for (const Residues* divisor : {&imageB, static_cast<const Residues*>(&plusOne)}) {
        checkDivisionModPrime(x, *divisor, p, a, b);
    }
    // The same modulo a prime drawn as the proofs draw theirs, whose
    // divisions (by blocks or Newton's) run their products through five
    // transform primes.
    const std::uint64_t drawn = drawWidePrime();
    const Residues wideA = reduceModPrime(wide(a), drawn);
    const Residues wideB = reduceModPrime(wide(b), drawn);
    if (!wideA.empty() && !wideB.empty()) {
        checkDivisionModPrime(multiplyModPrime(wideA, wideB, drawn), wideB, drawn, a, b);
    }
    const Coefficients divisor = trimmed(b);
    const std::vector<std::int64_t> dividend = wide(trimmed(a));
    if (!dividend.empty() && divisor.size() > 1 &&
        divides(dividend, wide(divisor)) != referenceDivides(dividend, wide(divisor))) {
        fail("divides(" + show(a) + ", " + show(b) + ") differs from the long division");
    }
    const std::optional<Coefficients> product = referenceCombination(a, divisor, 1, 1, '*');
    if (product && !product->empty() && !divisor.empty() &&
        !divides(wide(*product), wide(divisor))) {
        fail("divides(" + show(*product) + ", " + show(b) + ") denies a true divisor");
    }
}

// A divisor G of A known by construction, whatever the width of the
// cofactor (beyond the exact references' 128 bits): divides must prove it
// (for 2^31·A too), and refuse G for A + 1; the cheap proof must not claim
// the latter.
void checkKnownDivisor(const Coefficients& a, const Coefficients& g)
{
    const Coefficients dividend = trimmed(a);
    const Coefficients divisor = trimmed(g);
    if (dividend.empty() || divisor.size() < 2) {
        return;
    }
    std::vector<std::int64_t> wideDividend(dividend.begin(), dividend.end());
    const std::vector<std::int64_t> wideDivisor(divisor.begin(), divisor.end());
    const std::string call = "divides(" + show(dividend) + ", " + show(divisor) + ")";
    if (!divides(wideDividend, wideDivisor)) {
        fail(call + " denies a divisor made so");
    }
    wideDividend.front() += 1;
    if (divides(wideDividend, wideDivisor)) {
        fail(call + " holds for the dividend plus 1");
    }
    // 2^31·A: a cofactor 31 bits wider, one prime more in its lift.
    std::vector<std::int64_t> scaled(dividend.begin(), dividend.end());
    for (std::int64_t& value : scaled) {
        value *= std::int64_t{1} << 31;
    }
    if (!divides(scaled, wideDivisor)) {
        fail(call + " denies the divisor of 2^31 times the dividend");
    }
    if (fits32(wideDividend.front())) {
        Coefficients plusOne = dividend;
        plusOne.front() = static_cast<std::int32_t>(wideDividend.front());
        if (plusOne.back() != 0 && dividesByCheapProof(plusOne, divisor)) {
            fail("dividesByCheapProof(" + show(plusOne) + ", " + show(divisor) +
                 ") claims a divisor of the dividend plus 1");
        }
    }
}

// factor·cofactor when it fits 32 bits, else the cofactor: pairs made so share
// a factor, and their gcd is often nontrivial.
Coefficients withFactor(const Coefficients& factor, const Coefficients& cofactor)
{
    const std::optional<Coefficients> product = referenceCombination(factor, cofactor, 1, 1, '*');
    return product && !product->empty() ? *product : cofactor;
}

// A long polynomial: its size and the kind of its coefficients come from the
// bytes, the coefficients themselves from the engine (seeded by the bytes).
Coefficients longPolynomial(FuzzedDataProvider& data, std::mt19937_64& engine, std::size_t maxSize)
{
    Coefficients values(data.ConsumeIntegralInRange<std::size_t>(1, maxSize));
    const int kind = data.ConsumeIntegralInRange<int>(0, 3);
    for (std::int32_t& value : values) {
        const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(engine()));
        switch (kind) {
        case 0: value = bits % 4; break;                     // small, dense
        case 1: value = engine() % 8 == 0 ? bits : 0; break; // sparse, any size
        case 2: value = bits >> 16; break;                   // 16 bits
        default: value = bits; break;                        // 32 bits
        }
    }
    return values;
}

struct Operands {
    Coefficients a;
    Coefficients b;
    bool exact = true;         // short enough for exact trial division in the gcd check
    Coefficients divisorOfA{}; // one known to divide a, when made so
};

Operands shortOperands(FuzzedDataProvider& data)
{
    Operands operands{decodePolynomial(data), decodePolynomial(data)};
    if (data.ConsumeBool()) {
        const Coefficients common = trimmed(decodePolynomial(data, 6));
        operands.a = withFactor(common, trimmed(decodePolynomial(data, 6)));
        operands.b = withFactor(common, trimmed(decodePolynomial(data, 6)));
    }
    return operands;
}

Operands longOperands(FuzzedDataProvider& data)
{
    std::mt19937_64 engine(data.ConsumeIntegral<std::uint64_t>());
    Operands operands{longPolynomial(data, engine, 400), longPolynomial(data, engine, 400), false};
    if (data.ConsumeBool()) {
        const Coefficients common = trimmed(longPolynomial(data, engine, 150));
        operands.a = withFactor(common, trimmed(longPolynomial(data, engine, 250)));
        operands.b = withFactor(common, trimmed(longPolynomial(data, engine, 250)));
    }
    return operands;
}

// The binary digits, lowest first, of the product of `factors`.
Coefficients binaryDigitsOfProduct(const std::vector<std::uint64_t>& factors)
{
    std::vector<std::uint32_t> limbs{1};
    for (const std::uint64_t factor : factors) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t value = std::uint64_t{limb} * factor + carry; // factor < 2^32
            limb = static_cast<std::uint32_t>(value);
            carry = value >> 32;
        }
        if (carry != 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    }
    Coefficients digits;
    for (const std::uint32_t limb : limbs) {
        for (int bit = 0; bit < 32; ++bit) {
            digits.push_back(static_cast<std::int32_t>((limb >> bit) & 1U));
        }
    }
    return trimmed(digits);
}

// G·(X - 2) and G·v, v the binary digits of a product of the program's own
// primes (gcd transform primes chosen by the bytes) and of 2^7 - 2 and
// 2^23 - 2 (the heuristic's points): each chosen prime sees G·(X - 2) as the
// gcd, which is G over the integers, so the gcd must survive unlucky images
// and refuse a candidate that every fixed image agrees on.
Operands againstThePrimes(FuzzedDataProvider& data)
{
    Coefficients g = trimmed(decodePolynomial(data, 8));
    if (g.empty()) {
        g = {1};
    }
    const std::uint64_t chosen = data.ConsumeIntegral<std::uint64_t>();
    std::vector<std::uint64_t> factors;
    GcdPrimeSequence primes;
    // v's digits keep G·v within the degree limit, as every stored
    // polynomial is: room is left for the points' 30 bits and v(2)'s offset,
    // and each prime (below 2^31) takes at most 31 bits.
    std::int64_t bitsLeft = kMaxDegree - static_cast<std::int64_t>(g.size()) - 33;
    for (int i = 0; i < 41; ++i) {
        const std::uint64_t p = nextGcdPrime(primes);
        if (((chosen >> i) & 1U) != 0 && bitsLeft >= 31) {
            factors.push_back(p);
            bitsLeft -= 31;
        }
    }
    if (data.ConsumeBool()) {
        factors.push_back((1U << 7) - 2);
        factors.push_back((1U << 23) - 2);
    }
    factors.push_back(1 + data.ConsumeIntegralInRange<std::uint64_t>(0, 3)); // v(2) + 0..3
    return {withFactor(g, {-2, 1}), withFactor(g, binaryDigitsOfProduct(factors)), false};
}

// A = A0·W and B = G·V with A0 = prod_{i<=t} (1 - X^(s·i)) and G = (1 -
// X)^j·W, j <= t: G divides A, and the cofactor A0 / (1 - X)^j has terms far
// wider than A, B and G (2^100 and more at t = 40), so that the heuristic gcd
// shows nothing by its values and the proof of divisibility lifts the
// cofactor over many primes (past the drawn one from about t = 40, s = 1).
Operands wideCofactor(FuzzedDataProvider& data)
{
    const std::size_t s = data.ConsumeIntegralInRange<std::size_t>(1, 2);
    // A within the degree limit, as every stored polynomial is.
    std::size_t t = data.ConsumeIntegralInRange<std::size_t>(1, 42);
    while (s * t * (t + 1) / 2 + 6 > static_cast<std::size_t>(kMaxDegree)) {
        --t;
    }
    const std::size_t j = data.ConsumeIntegralInRange<std::size_t>(0, t);
    Coefficients w = trimmed(decodePolynomial(data, 6));
    Coefficients v = trimmed(decodePolynomial(data, 6));
    if (w.empty()) {
        w = {1};
    }
    if (v.empty()) {
        v = {1};
    }
    Coefficients a = w;
    for (std::size_t i = 1; i <= t; ++i) {
        Coefficients factor(s * i + 1, 0);
        factor.front() = 1;
        factor.back() = -1;
        a = withFactor(factor, a);
    }
    Coefficients g = w;
    for (std::size_t i = 0; i < j; ++i) {
        g = withFactor({1, -1}, g);
    }
    // G divides A unless a product fell back to its cofactor (beyond 32 bits).
    const bool made = a.size() == w.size() + s * t * (t + 1) / 2 && g.size() == w.size() + j;
    return {a, withFactor(g, v), false, made ? g : Coefficients{}};
}

// A = G·C and B = G·V with G of 2^e - 1, 2^e or 2^e + 1 terms (the divisions
// by blocks take blocks of 2^e below and 2^(e+1) above; the shortest block
// is 32) and C long, one of its terms near 2^29 (a quarter of the first
// cofactor prime: within it, the first image and one product prove G | A;
// past it, the lift), so that the proofs and the gcd's images run at the
// edges of their blocks and of that threshold.
Operands atTheBlocksEdges(FuzzedDataProvider& data, std::mt19937_64& engine)
{
    const int e = data.ConsumeIntegralInRange<int>(1, 8);
    const std::size_t m =
        (std::size_t{1} << e) + data.ConsumeIntegralInRange<std::size_t>(0, 2) - 1;
    Coefficients g(std::max<std::size_t>(m, 2));
    for (std::int32_t& value : g) {
        value = static_cast<std::int32_t>(engine() % 3) - 1;
    }
    g.back() = 1;
    const std::size_t room = static_cast<std::size_t>(kMaxDegree) - g.size();
    Coefficients c(data.ConsumeIntegralInRange<std::size_t>(1, room));
    for (std::int32_t& value : c) {
        value = static_cast<std::int32_t>(engine() % 3) - 1;
    }
    c.back() = 1;
    c[data.ConsumeIntegralInRange<std::size_t>(0, c.size() - 1)] =
        ((std::int32_t{1} << 29) + data.ConsumeIntegralInRange<std::int32_t>(-4, 4)) *
        (data.ConsumeBool() ? 1 : -1);
    const Coefficients a = withFactor(g, c);
    return {a, withFactor(g, trimmed(decodePolynomial(data, 4))), false,
            a.size() == g.size() + c.size() - 1 ? g : Coefficients{}};
}

// Inputs made against the program's own primes, points and thresholds.
Operands againstTheProgram(FuzzedDataProvider& data)
{
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return againstThePrimes(data);
    case 1: return wideCofactor(data);
    default: {
        std::mt19937_64 engine(data.ConsumeIntegral<std::uint64_t>());
        return atTheBlocksEdges(data, engine);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const int shape = data.ConsumeIntegralInRange<int>(0, 31);
    if (shape == 2) {
        checkTransformsAtTheirEdges(data);
        return 0;
    }
    const bool isLong = shape == 0;
    const Operands operands = isLong       ? longOperands(data)
                              : shape == 1 ? againstTheProgram(data)
                                           : shortOperands(data);
    const Coefficients& a = operands.a;
    const Coefficients& b = operands.b;
    const std::int32_t fa = decodeCoefficient(data);
    const std::int32_t fb = decodeCoefficient(data);
    for (const char op : {'+', '-', '*'}) {
        checkCombination(a, b, fa, fb, op);
    }
    checkProductMethods(a, b, fa, fb);
    const Coefficients divisor = trimmed(b);
    if (divisor.empty()) {
        return 0;
    }
    checkDivision(a, divisor);
    checkContent(divisor);
    // The same values times a factor, where they fit: a content that the
    // first few values overstate, and long polynomials with a large one.
    std::vector<std::int64_t> scaled(divisor.begin(), divisor.end());
    for (std::int64_t& value : scaled) {
        value *= fa;
    }
    if (const std::optional<Coefficients> fits = fitting(scaled); fits && fa != 0) {
        checkContent(*fits);
    }
    checkGcd(a, b, operands.exact);
    if (isLong) {
        checkModularPaths(a, b);
    }
    checkKnownDivisor(a, operands.divisorOfA);
    return 0;
}
