#include "core/integer/tiny_gcd.h"

#include "core/int128.h"
#include "core/integer/coefficient_range.h"
#include "core/integer/divisibility.h"
#include "core/integer/wide_coefficients.h"
#include "core/interruption.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/modular_arithmetic.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <numeric>

namespace {

// The images are taken modulo a prime above every 32-bit value, so that no
// leading coefficient of an operand vanishes modulo it: first 2^61 - 1,
// where a product of two residues reduces with shifts and adds; where its
// image is unlucky (an input can be made so: 2^31 squared is 2 there), once
// more modulo a prime drawn at run time, which no input can be made against.
struct Mersenne61 {
    static constexpr std::uint64_t p = (std::uint64_t{1} << 61) - 1;

    // x mod p for any x below 2^125: 2^61 is 1 modulo p.
    static std::uint64_t reduce(UInt128 x)
    {
        const std::uint64_t folded =
            (static_cast<std::uint64_t>(x) & p) + static_cast<std::uint64_t>(x >> 61);
        const std::uint64_t once = (folded & p) + (folded >> 61);
        return once >= p ? once - p : once;
    }
};

struct DrawnPrime {
    std::uint64_t p; // in (2^61, 2^62)

    std::uint64_t reduce(UInt128 x) const { return static_cast<std::uint64_t>(x % p); }
};

template <typename Field> std::uint64_t multiply(const Field& f, std::uint64_t x, std::uint64_t y)
{
    return f.reduce(UInt128{x} * y);
}

template <typename Field> std::uint64_t inverse(const Field& f, std::uint64_t x)
{
    // x^(p - 2) by squaring.
    std::uint64_t result = 1;
    std::uint64_t power = x;
    for (std::uint64_t exponent = f.p - 2; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            result = multiply(f, result, power);
        }
        power = multiply(f, power, power);
    }
    return result;
}

// An image on the stack, lowest power first.
struct StackImage {
    std::array<std::uint64_t, kTinyLength> values;
    std::size_t length = 0; // up to the highest nonzero residue

    StackImage(std::span<const std::int32_t> coefficients, std::uint64_t p)
        : length(coefficients.size())
    {
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            const std::int64_t value = coefficients[i];
            values[i] = static_cast<std::uint64_t>(value < 0 ? value + static_cast<std::int64_t>(p)
                                                             : value);
        }
    }

    void trim()
    {
        while (length > 0 && values[length - 1] == 0) {
            --length;
        }
    }
};

// The last nonzero remainder of Euclid's algorithm on the images of a and b
// (leading residues nonzero, as the prime exceeds every coefficient), into
// u: a gcd of the images up to a unit. Each pass replaces the higher h by
// lead(l)·h - lead(h)·X^shift·l, which keeps the gcd of the images (lead(l)
// is a unit) and lowers h's degree, with no inverse. Every value formed is
// below 2·2^124, within what both fields reduce.
template <typename Field> StackImage& imageGcd(const Field& f, StackImage& u, StackImage& v)
{
    StackImage* high = &u;
    StackImage* low = &v;
    if (high->length < low->length) {
        std::swap(high, low);
    }
    while (low->length > 1) {
        while (high->length >= low->length) {
            const std::uint64_t scale = low->values[low->length - 1];
            const std::uint64_t factor = f.p - high->values[high->length - 1];
            const std::size_t shift = high->length - low->length;
            for (std::size_t i = 0; i < shift; ++i) {
                high->values[i] = multiply(f, high->values[i], scale);
            }
            for (std::size_t i = 0; i < low->length; ++i) {
                high->values[shift + i] = f.reduce(UInt128{high->values[shift + i]} * scale +
                                                   UInt128{low->values[i]} * factor);
            }
            high->trim();
        }
        if (high->length == 0) {
            return *low;
        }
        std::swap(high, low);
    }
    return *low; // a nonzero constant: the images are coprime
}

// The steps of n's division by g over the integers, in 128 bits: true when
// every step divides exactly and nothing remains. A quotient term at 2^62
// or beyond stops it (false): with |g| below 2^61, every value formed stays
// within 128 bits.
template <typename Value>
bool dividesBySteps(std::span<const std::int32_t> n, std::span<const Value> g)
{
    assert(g.size() >= 2 && g.size() <= n.size());
    constexpr Int128 kTermLimit = Int128{1} << 62;
    std::array<Int128, kTinyLength> rest;
    std::copy(n.begin(), n.end(), rest.begin());
    const std::size_t m = g.size() - 1;
    const std::int64_t lead = g.back();
    for (std::size_t top = n.size() - 1; top >= m; --top) {
        const Int128 value = rest[top];
        // Most values are small, where the division is one 64-bit instruction.
        const bool narrow = value < kTermLimit && value > -kTermLimit;
        const Int128 term = narrow ? Int128{static_cast<std::int64_t>(value) / lead} : value / lead;
        if (term * lead != value || term >= kTermLimit || term <= -kTermLimit) {
            return false;
        }
        for (std::size_t i = 0; i <= m; ++i) {
            rest[top - m + i] -= term * g[i];
        }
    }
    return std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(m),
                       [](Int128 value) { return value == 0; });
}

} // namespace

namespace {

// The gcd from one image modulo f's prime, or nothing when its lift is not
// proven.
template <typename Field>
std::optional<Polynomial> gcdFromImage(const Field& f, std::span<const std::int32_t> a,
                                       std::span<const std::int32_t> b)
{
    StackImage u(a, f.p);
    StackImage v(b, f.p);
    StackImage& image = imageGcd(f, u, v);
    if (image.length == 1) {
        // A common factor G of degree >= 1 would keep its degree modulo the
        // prime (its leading coefficient divides those of a and b) and divide
        // both images: a constant image gcd rules it out.
        return Polynomial{{1}};
    }
    std::array<std::int64_t, kTinyLength> candidate;
    if (image.length == a.size() || image.length == b.size()) {
        // The gcd has the degree of a (or b), so it is that one's primitive
        // part if anything (one polynomial named twice, or a divisor of the
        // other): no inverse needed.
        const std::span<const std::int32_t> whole = image.length == a.size() ? a : b;
        std::int64_t content = 0;
        for (const std::int32_t value : whole) {
            content = std::gcd(content, std::int64_t{value});
        }
        content = whole.back() < 0 ? -content : content;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            candidate[i] = whole[i] / content;
        }
    } else {
        // The gcd G, primitive with a positive lead, has a lead dividing both
        // leads, hence their gcd γ; γ·(the monic image) is then G's image
        // times an integer, and read in the symmetric range it is that
        // multiple of G whenever its coefficients lie within half the prime.
        // Its primitive part is the candidate; dividing a and b proves it,
        // and its degree, no lower than G's, makes it G itself.
        const std::uint64_t gamma = std::gcd(magnitude(a.back()), magnitude(b.back()));
        const std::uint64_t toMonic =
            multiply(f, inverse(f, image.values[image.length - 1]), gamma);
        std::int64_t content = 0;
        for (std::size_t i = 0; i < image.length; ++i) {
            const std::uint64_t r = multiply(f, image.values[i], toMonic);
            candidate[i] = symmetricResidue(r, f.p);
            content = std::gcd(content, candidate[i]);
        }
        for (std::size_t i = 0; i < image.length; ++i) {
            candidate[i] /= content; // the lead, gamma / content, stays positive
        }
    }
    const WideView g(candidate.data(), image.length);
    if (!dividesBySteps(a, g) || !dividesBySteps(b, g)) {
        return std::nullopt;
    }
    return toPolynomial(g);
}

} // namespace

std::optional<Polynomial> tinyGcd(std::span<const std::int32_t> a, std::span<const std::int32_t> b)
{
    assert(a.size() >= 2 && b.size() >= 2 && a.size() <= kTinyLength && b.size() <= kTinyLength);
    throwIfInterrupted();
    if (std::optional<Polynomial> gcd = gcdFromImage(Mersenne61{}, a, b)) {
        return gcd;
    }
    // One prime per process: drawing costs some twenty primality tests.
    static const DrawnPrime drawn{drawWidePrime()};
    return gcdFromImage(drawn, a, b);
}

bool dividesTiny(std::span<const std::int32_t> n, std::span<const std::int32_t> g)
{
    assert(g.size() >= 2 && g.size() <= n.size() && n.size() <= kTinyLength);
    return dividesBySteps(n, g);
}
