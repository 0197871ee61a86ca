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

} // namespace
