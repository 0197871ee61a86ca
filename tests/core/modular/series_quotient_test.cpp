#include "core/modular/series_quotient.h"

#include "core/primes/modular_arithmetic.h"
#include "core/primes/small_primes.h"
#include "core/primes/word_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

NarrowResidues randomResidues(RandomPolynomials& random, std::size_t size, std::uint32_t p)
{
    NarrowResidues values(size);
    for (std::uint32_t& value : values) {
        // A third of them 0 or p - 1, where a fault in the reductions shows.
        const std::int64_t draw = random.between(0, 5);
        value = draw == 0   ? 0
                : draw == 1 ? p - 1
                            : static_cast<std::uint32_t>(random.between(1, p - 1));
    }
    return values;
}

// The quotient's deg A - deg B + 1 terms by long division modulo p.
NarrowResidues schoolbookQuotient(NarrowResidues a, const NarrowResidues& b, std::uint32_t p)
{
    const std::size_t k = a.size() - b.size() + 1;
    const std::uint64_t inverseLead = inverseMod(b.back(), p);
    NarrowResidues quotient(k);
    for (std::size_t t = k; t-- > 0;) {
        const std::uint64_t q = mulMod(a[t + b.size() - 1], inverseLead, p);
        for (std::size_t i = 0; i < b.size(); ++i) {
            a[t + i] = static_cast<std::uint32_t>((a[t + i] + p - mulMod(q, b[i], p)) % p);
        }
        quotient[t] = static_cast<std::uint32_t>(q);
    }
    return quotient;
}

// Quotients of every length, on both sides of where Newton's steps take
// over from the term-by-term inverse, by constant, short and long divisors
// (longer than the quotient too: only its top terms count), modulo the
// division's primes and a gcd prime.
TEST(QuotientModSmallPrime, MatchesLongDivision)
{
    RandomPolynomials random(41);
    GcdPrimeSequence gcdPrimes;
    const std::uint32_t primes[] = {kSmallPrimes[0], kSmallPrimes[2],
                                    static_cast<std::uint32_t>(nextGcdPrime(gcdPrimes))};
    const std::size_t quotientLengths[] = {1, 2, 47, 48, 49, 97, 700, 2500};
    const std::size_t divisorLengths[] = {1, 2, 60, 1500, 3000};
    for (const std::uint32_t p : primes) {
        for (const std::size_t k : quotientLengths) {
            for (const std::size_t length : divisorLengths) {
                NarrowResidues b = randomResidues(random, length, p);
                b.back() = b.back() == 0 ? 1 : b.back();
                const NarrowResidues a = randomResidues(random, k + length - 1, p);
                SCOPED_TRACE(testing::Message()
                             << "p " << p << ", " << k << " terms, divisor length " << length);
                EXPECT_EQ(quotientModSmallPrime(a, b, p), schoolbookQuotient(a, b, p));
            }
        }
    }
}

// The inverse series of a divisor whose reversal is 1 + X^j: the Newton
// step where the product f·g has no terms past the old precision (a
// constant reversed divisor) and where it has.
TEST(QuotientModSmallPrime, TakesDivisorsOfTwoTerms)
{
    const std::uint32_t p = kSmallPrimes[1];
    for (const std::size_t length : {1, 2, 5, 100}) {
        NarrowResidues b(length);
        b.back() = p - 1;
        b.front() = 1;
        RandomPolynomials random(length);
        const NarrowResidues a = randomResidues(random, length + 999, p);
        SCOPED_TRACE(length);
        EXPECT_EQ(quotientModSmallPrime(a, b, p), schoolbookQuotient(a, b, p));
    }
}

// The quotient and remainder by long division modulo p.
void schoolbookDivision(NarrowResidues a, const NarrowResidues& b, std::uint32_t p,
                        NarrowResidues& quotient, NarrowResidues& remainder)
{
    quotient = schoolbookQuotient(a, b, p);
    for (std::size_t t = 0; t < quotient.size(); ++t) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            a[t + i] =
                static_cast<std::uint32_t>((a[t + i] + p - mulMod(quotient[t], b[i], p)) % p);
        }
    }
    remainder.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(b.size() - 1));
}

// The division by blocks at the edges of its blocks: divisors whose degree
// is a power of two, one more or one less (the block length doubles past
// it), of one and two terms (the shortest block), and quotients of one
// block, of a block and one term, of two and of three and a bit; the
// quotient and the remainder against long division, and the exact quotient
// of a multiple (and of a multiple plus one, which has none).
TEST(DivideByBlocksModSmallPrime, MatchesLongDivisionAtTheBlocksEdges)
{
    RandomPolynomials random(43);
    GcdPrimeSequence gcdPrimes;
    const std::uint32_t primes[] = {kSmallPrimes[2],
                                    static_cast<std::uint32_t>(nextGcdPrime(gcdPrimes))};
    const std::size_t divisorLengths[] = {1, 2, 32, 33, 34, 64, 65, 66, 1205};
    for (const std::uint32_t p : primes) {
        for (const std::size_t m : divisorLengths) {
            const std::size_t block = quotientBlockLength(m);
            ASSERT_GE(block, m - 1);
            for (const std::size_t k :
                 {std::size_t{1}, block, block + 1, 2 * block, 3 * block + block / 3}) {
                NarrowResidues b = randomResidues(random, m, p);
                b.back() = b.back() == 0 ? 1 : b.back();
                const NarrowResidues a = randomResidues(random, k + m - 1, p);
                SCOPED_TRACE(testing::Message()
                             << "p " << p << ", " << k << " terms, divisor length " << m);
                NarrowResidues quotient;
                NarrowResidues remainder;
                divideByBlocksModSmallPrime(a, b, p, quotient, remainder);
                NarrowResidues expectedQuotient;
                NarrowResidues expectedRemainder;
                schoolbookDivision(a, b, p, expectedQuotient, expectedRemainder);
                EXPECT_EQ(quotient, expectedQuotient);
                EXPECT_EQ(remainder, expectedRemainder);
                NarrowResidues multiple(a.size());
                for (std::size_t i = 0; i < a.size(); ++i) {
                    multiple[i] = static_cast<std::uint32_t>(
                        (a[i] + p - (i + 1 < m ? expectedRemainder[i] : 0)) % p);
                }
                const Residues wideB(b.begin(), b.end());
                EXPECT_EQ(
                    exactQuotientModPrime(Residues(multiple.begin(), multiple.end()), wideB, p),
                    Residues(expectedQuotient.begin(), expectedQuotient.end()));
                if (m > 1) {
                    multiple[0] = (multiple[0] + 1) % p;
                    EXPECT_FALSE(
                        exactQuotientModPrime(Residues(multiple.begin(), multiple.end()), wideB, p)
                            .has_value());
                }
            }
        }
    }
}

} // namespace
