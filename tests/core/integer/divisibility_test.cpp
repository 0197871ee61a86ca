#include "core/integer/divisibility.h"

#include "core/transforms/small_prime_ntt.h"

#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

namespace {

bool divides(const char* divisor, const char* dividend)
{
    return dividesOverIntegers(wideCoefficients(dividend), wideCoefficients(divisor));
}

TEST(DividesOverIntegers, MatchesTable)
{
    const struct {
        const char* divisor;
        const char* dividend;
        bool divides;
    } cases[] = {
        {"X-1", "X^2-1", true},
        {"2X+1", "6X^2+5X+1", true},
        {"2X+1", "X^2+1", false},
        {"2X+2", "2X^2+3X+1", false}, // divides over the rationals only
        {"X+1", "0", true},
        {"X^2+1", "X+1", false},
        {"5", "10X+15", true},
        {"5", "10X+14", false},
        {"2147483648X-1", "4611686018427387904X^2-1", true},
        {"2147483648X-1", "4611686018427387904X^2+1", false},
        {"X-2", "X^100+1", false}, // quotient terms grow past 128 bits
        {"X-2", "X^62-4611686018427387904", true},
        // A step carries a value from inside the words' range [-2^62, 2^62)
        // to 2^62 or beyond: noticed (then proven another way) without a
        // sum that leaves 64 bits, which the sanitizer build reports.
        {"X^2-2147483648X-1", "X^3-4294967296X^2+4611686018427387903X+2147483648", true},
        {"X+2147483647", "-2147483648X+4611686018427387903", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(divides(c.divisor, c.dividend), c.divides) << c.dividend << " by " << c.divisor;
    }
}

// (X + 1)·Q with Q's terms alternating in sign and rising to 6·2^62 before
// falling: every coefficient of the product is ±2^62, but the quotient leaves
// 64 bits, so the proof needs BigInteger.
std::vector<std::int64_t> quotientBeyond64Bits()
{
    constexpr std::int64_t kStep = std::int64_t{1} << 62;
    std::vector<std::int64_t> product;
    const int n = 10;
    const auto quotientTerm = [&](int i) -> Int128 {
        if (i < 0 || i > n) {
            return 0;
        }
        const Int128 size = Int128{kStep} * std::min(i + 1, n + 1 - i);
        return i % 2 == 0 ? size : -size;
    };
    for (int i = 0; i <= n + 1; ++i) {
        product.push_back(static_cast<std::int64_t>(quotientTerm(i - 1) + quotientTerm(i)));
    }
    return product;
}

TEST(DividesOverIntegers, StaysRightWhenTheQuotientLeaves64Bits)
{
    std::vector<std::int64_t> dividend = quotientBeyond64Bits();
    const std::vector<std::int64_t> divisor{1, 1};
    EXPECT_TRUE(dividesOverIntegers(dividend, divisor));
    dividend[0] += 1;
    EXPECT_FALSE(dividesOverIntegers(dividend, divisor));
    dividend[0] -= 1;
    dividend[6] -= 2;
    EXPECT_FALSE(dividesOverIntegers(dividend, divisor));
}

TEST(DividesOverIntegers, AgreesWithExactQuotients)
{
    RandomPolynomials random(41);
    for (int i = 0; i < 3000; ++i) {
        const Polynomial divisor = random.polynomial(static_cast<int>(random.between(0, 4)));
        const Polynomial factor =
            random.smallPolynomial(static_cast<int>(random.between(-1, 5)), 100);
        WidePolynomial dividend =
            wideProduct(widen(divisor.coefficients()), widen(factor.coefficients()));
        if (random.oneIn(2) && !dividend.empty()) {
            dividend[static_cast<std::size_t>(random.between(
                0, static_cast<std::int64_t>(dividend.size()) - 1))] += random.between(-3, 3);
            trimWide(dividend);
        }
        const std::vector<std::int64_t> narrowDividend(dividend.begin(), dividend.end());
        const std::vector<std::int64_t> wideDivisor(divisor.coefficients().begin(),
                                                    divisor.coefficients().end());
        SCOPED_TRACE(notation(narrowDividend) + " by " + notation(wideDivisor));
        EXPECT_EQ(dividesOverIntegers(narrowDividend, wideDivisor),
                  exactQuotient(dividend, widen(divisor.coefficients())).has_value());
    }
}

WidePolynomial randomWide(RandomPolynomials& random, int degree, std::int32_t limit)
{
    return widen(random.smallPolynomial(degree, limit).coefficients());
}

std::vector<std::int64_t> narrow64(const WidePolynomial& values)
{
    return {values.begin(), values.end()};
}

// Long enough for the images: true divisors with small and with 2^40-sized
// cofactor terms, and one coefficient changed by one, anywhere.
TEST(DividesOverIntegers, AgreesOnLongOperands)
{
    RandomPolynomials random(7);
    for (int i = 0; i < 40; ++i) {
        const int m = static_cast<int>(random.between(1, 400));
        WidePolynomial divisor = randomWide(random, m, 1000);
        divisor[0] = divisor[0] == 0 ? 1 : divisor[0];
        WidePolynomial cofactor =
            randomWide(random, static_cast<int>(random.between(100, 600)), 1000);
        if (i % 4 == 1) {
            for (Int128& value : cofactor) {
                value <<= 30;
            }
        }
        WidePolynomial dividend = wideProduct(divisor, cofactor);
        const bool changed = i % 2 == 0;
        if (changed) {
            dividend[static_cast<std::size_t>(
                random.between(0, static_cast<std::int64_t>(dividend.size()) - 2))] += 1;
        }
        SCOPED_TRACE(testing::Message()
                     << "case " << i << ", deg G " << m << ", changed " << changed);
        EXPECT_EQ(dividesOverIntegers(narrow64(dividend), narrow64(divisor)), !changed);
    }
}

// The Thue-Morse product of 1 - X^(2^i), i < k, has coefficients ±1 and is a
// multiple of (X - 1)^k, whose cofactor's terms reach 2^55 at k = 12; scaled
// by 2^60, more than the images can prove (|G|·|cofactor|·len is about
// 2^128), so the proof ends in the BigInteger steps.
TEST(DividesOverIntegers, ProvesADivisorWithAHugeCofactor)
{
    const int k = 12;
    WidePolynomial dividend{1};
    WidePolynomial divisor{1};
    for (int i = 0; i < k; ++i) {
        WidePolynomial factor((std::size_t{1} << i) + 1);
        factor.front() = 1;
        factor.back() = -1;
        dividend = wideProduct(dividend, factor);
        divisor = wideProduct(divisor, WidePolynomial{-1, 1});
    }
    for (Int128& value : dividend) {
        value *= Int128{1} << 60;
    }
    EXPECT_TRUE(dividesOverIntegers(narrow64(dividend), narrow64(divisor)));
    divisor = wideProduct(divisor, WidePolynomial{-1, 1}); // (X - 1)^(k+1) does not divide
    EXPECT_FALSE(dividesOverIntegers(narrow64(dividend), narrow64(divisor)));
}

// A leading coefficient divisible by two of the three fixed primes leaves the
// third alone, whose image cannot prove anything this large: the primes
// drawn at random must settle it, both ways. A = G + q3 passes modulo q3
// but is no multiple of G; G·(X + 1) is.
TEST(DividesOverIntegers, SettlesWhatTheFixedPrimesCannot)
{
    const std::int64_t lead = std::int64_t{kSmallPrimes[0]} * kSmallPrimes[1];
    const std::vector<std::int64_t> divisor{1, lead};
    const std::vector<std::int64_t> passesModuloTheThird{1 + std::int64_t{kSmallPrimes[2]}, lead};
    const std::vector<std::int64_t> multiple{1, lead + 1, lead};
    for (int round = 0; round < 8; ++round) {
        EXPECT_FALSE(dividesOverIntegers(passesModuloTheThird, divisor));
        EXPECT_TRUE(dividesOverIntegers(multiple, divisor));
    }
}

} // namespace
