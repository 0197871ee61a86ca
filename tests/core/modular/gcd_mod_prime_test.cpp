/*
 * Checks gcdModPrime, which gives the monic gcd of coefficient residues modulo a prime, lowest
 * term first. It runs on a small table, on common factors planted in products built here, and
 * against gcdByEuclid on operands long enough for the half-gcd path.
 */
#include "core/modular/gcd_mod_prime.h"

#include "core/modular/polynomial_mod_prime.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/modular_arithmetic.h"
#include "polynomial_notation.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// productModPrime and monic also work modulo this prime, so they serve only the planted-factor
// test.
constexpr std::uint64_t kPrime = 4611686018326724609u;

std::vector<std::uint64_t> image(const char* text, std::uint64_t p = kPrime)
{
    return reduceModPrime(wideCoefficients(text), p);
}

TEST(GcdModPrime, MatchesTable)
{
    // A zero operand gives the other one made monic (3X+3 gives X+1), and two zeros give the empty
    // image. Modulo 5, X^3-X = X(X-1)(X+1) and X^2+2X+1 = (X+1)^2 share only X+1.
    const struct {
        const char* a;
        const char* b;
        const char* gcd;
        std::uint64_t p;
    } cases[] = {
        {"X^2-1", "2X-2", "X-1", kPrime},
        {"6X^2+5X+1", "-4X-2", "X+2305843009163362305", kPrime}, // X + 1/2
        {"X^2+1", "X+1", "1", kPrime},
        {"0", "3X+3", "X+1", kPrime},
        {"0", "0", "0", kPrime},
        {"X^2+1", "X+1", "X+1", 2}, // X^2 + 1 = (X + 1)^2 modulo 2
        {"X^2+X", "X+1", "X+1", 3},
        {"X^3-X", "X^2+2X+1", "X+1", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b + " mod " + std::to_string(c.p));
        EXPECT_EQ(gcdModPrime(image(c.a, c.p), image(c.b, c.p), c.p), image(c.gcd, c.p));
    }
}

// a <- a·b mod p, schoolbook, for building planted factors.
std::vector<std::uint64_t> productModPrime(const std::vector<std::uint64_t>& a,
                                           const std::vector<std::uint64_t>& b)
{
    std::vector<std::uint64_t> product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] = addMod(product[i + j], mulMod(a[i], b[j], kPrime), kPrime);
        }
    }
    return product;
}

std::vector<std::uint64_t> monic(std::vector<std::uint64_t> values)
{
    // The leading coefficient must be nonzero modulo kPrime. Scaling by its inverse makes the top
    // term 1, the form gcdModPrime returns.
    const std::uint64_t inverse = inverseMod(values.back(), kPrime);
    for (std::uint64_t& value : values) {
        value = mulMod(value, inverse, kPrime);
    }
    return values;
}

// gcd(G·U, G·V) = monic G when U and V are coprime: here U and V are
// distinct monic linear factors times a constant.
TEST(GcdModPrime, FindsAPlantedFactor)
{
    RandomPolynomials random(17);
    for (int i = 0; i < 300; ++i) {
        const Polynomial g = random.polynomial(static_cast<int>(random.between(0, 12)));
        const std::vector<std::int64_t> wide(g.coefficients().begin(), g.coefficients().end());
        const std::vector<std::uint64_t> common = reduceModPrime(wide, kPrime);
        // u = 3(X - rootU) and v = 5(X - rootV) have distinct roots, since rootV exceeds rootU by
        // 1 to 1000, so they are coprime. Their leading factors of 3 and 5 make the products
        // non-monic, so the gcd must normalise.
        const std::int64_t rootU = random.between(-1000, 1000);
        const std::int64_t rootV = rootU + random.between(1, 1000);
        const std::vector<std::uint64_t> u =
            reduceModPrime(std::vector<std::int64_t>{-rootU * 3, 3}, kPrime);
        const std::vector<std::uint64_t> v =
            reduceModPrime(std::vector<std::int64_t>{-rootV * 5, 5}, kPrime);
        SCOPED_TRACE(notation(g));
        EXPECT_EQ(gcdModPrime(productModPrime(common, u), productModPrime(common, v), kPrime),
                  monic(common));
    }
}

} // namespace

namespace {

// Modulo a drawn prime near 2^62 the long operands take the half-gcd on
// products through five transform primes: it must give Euclid's answer, a
// common factor of 1,500 terms in operands past kGcdByEuclidMaxLength.
TEST(GcdModPrime, AgreesWithEuclidModuloAWidePrime)
{
    const std::uint64_t p = drawWidePrime();
    std::mt19937_64 engine(23);
    const auto random = [&](std::size_t size) {
        Residues values(size);
        for (std::uint64_t& value : values) {
            value = engine() % p;
        }
        values.back() = 1;
        return values;
    };
    const Residues g = random(1500);
    const Residues a = multiplyModPrime(g, random(1800), p);
    const Residues b = multiplyModPrime(g, random(1700), p);
    const Residues expected = gcdByEuclid(a, b, p);
    // The random cofactors may share a factor of their own, so g only bounds the gcd from below.
    // gcdByEuclid supplies the exact answer.
    EXPECT_GE(expected.size(), g.size());
    EXPECT_EQ(gcdModPrime(a, b, p), expected);
}

} // namespace
