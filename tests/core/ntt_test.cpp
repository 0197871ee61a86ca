/*
 * Checks productModPrime against a quadratic schoolbook product modulo primes taken in order from
 * a fresh PrimeSequence. Operands come from RandomPolynomials with fixed seeds, so every run draws
 * the same values and the same primes. The three tests cover many operand sizes, a call where both
 * operands are one vector, and signed 32-bit operands, whose reference is built from their reduced
 * residues.
 */
#include "core/ntt.h"

#include "core/modular_arithmetic.h"
#include "core/word_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each pair a[i], b[j] adds its product into term i + j, so operands of 3 and 5 terms give 3 + 5 -
// 1 = 7 terms.
std::vector<std::uint64_t> schoolbookModPrime(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b,
                                              std::uint64_t p)
{
    std::vector<std::uint64_t> product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] = addMod(product[i + j], mulMod(a[i], b[j], p), p);
        }
    }
    return product;
}

// Values biased to 0, 1 and p - 1, where a lazy reduction left unfinished shows.
std::vector<std::uint64_t> randomResidues(RandomPolynomials& random, std::size_t size, std::uint64_t p)
{
    std::vector<std::uint64_t> values(size);
    for (std::uint64_t& value : values) {
        // Cases 0 and 1 put values at the edges 0, 1 and p - 1; every other draw is spread over
        // the whole range 0..p - 1.
        switch (random.between(0, 3)) {
        case 0:
            value = static_cast<std::uint64_t>(random.between(0, 1));
            break;
        case 1:
            value = p - 1;
            break;
        default:
            value = static_cast<std::uint64_t>(random.between(0, static_cast<std::int64_t>(p - 1)));
        }
    }
    return values;
}

// Sizes around the powers of two and across the cache blocking (4096 points).
TEST(ProductModPrime, MatchesSchoolbookForEveryPrimeAndSize)
{
    struct Sizes {
        std::size_t a;
        std::size_t b;
    };
    // {16, 17} and {17, 16} swap the longer operand. {2048, 2049} gives 2048 + 2049 - 1 = 4096
    // product terms, exactly the blocking size, and {3000, 1200} gives 4199, just past it.
    const Sizes sizes[] = {{1, 1}, {1, 7}, {2, 2}, {3, 5}, {16, 17}, {17, 16}, {64, 1}, {100, 157}, {2048, 2049}, {3000, 1200}};
    RandomPolynomials random(11);
    PrimeSequence primes;
    for (int primeIndex = 0; primeIndex < 3; ++primeIndex) {
        const std::uint64_t p = nextPrime(primes);
        for (const Sizes& size : sizes) {
            SCOPED_TRACE("p = " + std::to_string(p) + ", sizes " + std::to_string(size.a) + " x " + std::to_string(size.b));
            const std::vector<std::uint64_t> a = randomResidues(random, size.a, p);
            const std::vector<std::uint64_t> b = randomResidues(random, size.b, p);
            EXPECT_EQ(productModPrime(a, b, p), schoolbookModPrime(a, b, p));
        }
    }
}

TEST(ProductModPrime, SquaresWhenBothOperandsAreTheSameStorage)
{
    RandomPolynomials random(12);
    PrimeSequence primes;
    const std::uint64_t p = nextPrime(primes);
    const std::vector<std::uint64_t> a = randomResidues(random, 300, p);
    // The same vector is passed as both operands, so the product must work when its inputs share
    // storage.
    EXPECT_EQ(productModPrime(a, a, p), schoolbookModPrime(a, a, p));
}

TEST(ProductModPrime, ReducesSignedOperands)
{
    RandomPolynomials random(13);
    PrimeSequence primes;
    const std::uint64_t p = nextPrime(primes);
    const Polynomial a = random.polynomial(40);
    const Polynomial b = random.polynomial(90);
    // Builds the reference's inputs by reducing each signed coefficient with reduceMod, so
    // negative values become residues before the schoolbook product.
    const auto residues = [p](const Polynomial& values) {
        std::vector<std::uint64_t> image;
        for (const std::int32_t value : values.coefficients) {
            image.push_back(reduceMod(value, p));
        }
        return image;
    };
    // The signed overload gets raw int32 coefficients and must reduce them itself to agree with
    // the reference.
    EXPECT_EQ(productModPrime(std::span<const std::int32_t>(a.coefficients), b.coefficients, p),
              schoolbookModPrime(residues(a), residues(b), p));
}

} // namespace
