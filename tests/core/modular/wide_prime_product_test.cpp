#include "core/modular/wide_prime_product.h"

#include "core/modular/polynomial_mod_prime.h"
#include "core/modular/series_quotient.h"
#include "core/primes/drawn_primes.h"
#include "core/primes/modular_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The primes of the edges: the largest below 2^62 (every residue near the
// top) and one drawn.
std::vector<std::uint64_t> widePrimes()
{
    return {(std::uint64_t{1} << 62) - 57, drawWidePrime()};
}

Residues randomResidues(std::size_t size, std::uint64_t p, std::mt19937_64& engine)
{
    Residues values(size);
    for (std::uint64_t& value : values) {
        // A quarter at p - 1, where the exact product is largest.
        value = engine() % 4 == 0 ? p - 1 : engine() % p;
    }
    return values;
}

Residues schoolbookProduct(const Residues& a, const Residues& b, std::uint64_t p)
{
    Residues product(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] = addMod(product[i + j], mulMod(a[i], b[j], p), p);
        }
    }
    return product;
}

// Against the schoolbook product, from one term to lengths where the
// transforms' exact values pass 2^140.
TEST(ProductModWidePrime, AgreesWithTheSchoolbookProduct)
{
    std::mt19937_64 engine(17);
    for (const std::uint64_t p : widePrimes()) {
        for (const auto& [m, n] : {std::pair{1, 1}, {1, 7}, {33, 64}, {700, 1500}}) {
            SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(m) + " x " + std::to_string(n));
            const Residues a = randomResidues(static_cast<std::size_t>(m), p, engine);
            const Residues b = randomResidues(static_cast<std::size_t>(n), p, engine);
            EXPECT_EQ(productModWidePrime(a, b, p), schoolbookProduct(a, b, p));
        }
    }
}

// Newton's quotient modulo a wide prime: A = Q·B + R with deg R < deg B,
// checked against the schoolbook division, and the long product and
// division of polynomial_mod_prime.h that route to it.
TEST(QuotientModWidePrime, AgreesWithTheSchoolbookDivision)
{
    std::mt19937_64 engine(19);
    for (const std::uint64_t p : widePrimes()) {
        for (const auto& [m, n] : {std::pair{1, 1}, {300, 40}, {2000, 900}}) {
            SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(m) + " by " + std::to_string(n));
            Residues a = randomResidues(static_cast<std::size_t>(m) + static_cast<std::size_t>(n),
                                        p, engine);
            Residues b = randomResidues(static_cast<std::size_t>(n), p, engine);
            b.back() = b.back() == 0 ? 1 : b.back();
            Residues remainder = a;
            const Residues expected = divideModPrimeBySchoolbook(remainder, b, p);
            Residues quotient = quotientModWidePrime(a, b, p);
            dropLeadingZeros(quotient);
            EXPECT_EQ(quotient, expected);
            Residues viaDriver = a;
            EXPECT_EQ(divideModPrime(viaDriver, b, p), expected);
            EXPECT_EQ(viaDriver, remainder);
        }
    }
}

// Products by one operand kept transformed against the schoolbook product:
// operands of several lengths, the first terms or all of each product, up to
// a block's lengths of the division by blocks (2048 x 2048).
TEST(WidePrimeKeptProduct, AgreesWithTheSchoolbookProduct)
{
    std::mt19937_64 engine(23);
    for (const std::uint64_t p : widePrimes()) {
        for (const auto& [kept, resultSize] : {std::pair{1, 1}, {5, 60}, {2048, 4095}}) {
            const Residues y = randomResidues(static_cast<std::size_t>(kept), p, engine);
            WidePrimeKeptProduct product(y, p, static_cast<std::size_t>(resultSize));
            const int longest = resultSize - kept + 1;
            for (const int length : {1, longest / 3 + 1, longest}) {
                SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(length) + " x " +
                             std::to_string(kept));
                const Residues x = randomResidues(static_cast<std::size_t>(length), p, engine);
                const Residues expected = schoolbookProduct(x, y, p);
                Residues all(expected.size());
                product.multiply(x, all);
                EXPECT_EQ(all, expected);
                Residues first((expected.size() + 1) / 2);
                product.multiply(x, first);
                EXPECT_TRUE(std::equal(first.begin(), first.end(), expected.begin()));
            }
        }
    }
}

// The division by blocks modulo a wide prime against the schoolbook: its
// quotient and remainder, and the exact quotient of a multiple.
TEST(DivideByBlocksModWidePrime, AgreesWithTheSchoolbookDivision)
{
    std::mt19937_64 engine(29);
    for (const std::uint64_t p : widePrimes()) {
        for (const auto& [k, m] : {std::pair{1, 1}, {200, 1}, {300, 40}, {1000, 65}}) {
            SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(k) + " terms by " +
                         std::to_string(m));
            Residues b = randomResidues(static_cast<std::size_t>(m), p, engine);
            b.back() = b.back() == 0 ? 1 : b.back();
            const Residues a = randomResidues(
                static_cast<std::size_t>(k) + static_cast<std::size_t>(m) - 1, p, engine);
            Residues remainder = a;
            Residues expected = divideModPrimeBySchoolbook(remainder, b, p);
            Residues quotient;
            Residues blockRemainder;
            divideByBlocksModWidePrime(a, b, p, quotient, blockRemainder);
            expected.resize(static_cast<std::size_t>(k), 0);
            remainder.resize(static_cast<std::size_t>(m) - 1, 0);
            EXPECT_EQ(quotient, expected);
            EXPECT_EQ(blockRemainder, remainder);
            const Residues multiple = productModWidePrime(quotient, b, p);
            EXPECT_EQ(exactQuotientModPrime(multiple, b, p), quotient);
            if (m > 1) {
                Residues offByOne = multiple;
                offByOne[0] = addMod(offByOne[0], 1, p);
                EXPECT_FALSE(exactQuotientModPrime(offByOne, b, p).has_value());
            }
        }
    }
}

} // namespace
