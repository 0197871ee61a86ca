/*
 * Tests two recovery kernels. recoverFromFirstTwoSmallPrimes must return true and write back every
 * value that fits 32 bits once read, and return false when any value does not.
 * recoverFromFirstSmallPrime must read back any value of p0's symmetric range, optionally negated.
 * Edge values plus random draws are split by whether their read value fits; only the fitting ones
 * go into the batch expected to succeed.
 */
#include "core/primes/two_prime_recovery.h"

#include "core/primes/small_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// The lane kernels against plain arithmetic: the residues of known values,
// read back, negated or not, in arrays long enough for the vector loops and
// their tails.

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t p0 = kSmallPrimes[0];
constexpr std::int64_t p1 = kSmallPrimes[1];

std::uint32_t residue(std::int64_t value, std::int64_t p)
{
    // Adding p lifts the negative remainder C++ gives for a negative value, so -1 becomes p - 1.
    return static_cast<std::uint32_t>((value % p + p) % p);
}

bool fits(std::int64_t value)
{
    return value >= kMin && value <= kMax;
}

// Values where the kernel changes its reading: the 32-bit limits, the
// multiples of p0 it adds or takes away, and their neighbours.
std::vector<std::int64_t> edgeValues()
{
    std::vector<std::int64_t> values;
    // Each centre with its four neighbours gives 65 values.
    for (const std::int64_t centre : {std::int64_t{0}, kMin, kMax, p0, -p0, 2 * p0, -2 * p0, p0 / 2,
                                      -p0 / 2, kMax - p0, kMin + 2 * p0, 3 * p0, -3 * p0}) {
        for (std::int64_t d = -2; d <= 2; ++d) {
            values.push_back(centre + d);
        }
    }
    return values;
}

TEST(TwoPrimeRecovery, ReadsBackEveryValueThatFitsAndRefusesTheRest)
{
    RandomPolynomials random(2113);
    std::vector<std::int64_t> candidates = edgeValues();
    for (int i = 0; i < 2000; ++i) {
        // Half the draws reach only 16 past the 32-bit limits, so many land just inside or just
        // outside; the other half, out to 2^60, are mostly beyond.
        const std::int64_t reach = random.oneIn(2) ? kMax + 16 : std::int64_t{1} << 60;
        candidates.push_back(random.between(-reach, reach));
    }
    for (const bool negate : {false, true}) {
        SCOPED_TRACE(negate ? "negated" : "as they are");
        // Fitting is judged on the value after negation, the way the kernel reads it: kMin fits as
        // it is but not negated, and kMax + 1 the other way round.
        const auto read = [negate](std::int64_t value) { return negate ? -value : value; };
        std::vector<std::int64_t> fitting;
        std::vector<std::int64_t> beyond;
        for (const std::int64_t value : candidates) {
            (fits(read(value)) ? fitting : beyond).push_back(value);
        }
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> second;
        for (const std::int64_t value : fitting) {
            first.push_back(residue(value, p0));
            second.push_back(residue(value, p1));
        }
        std::vector<std::int32_t> coefficients(fitting.size());
        ASSERT_TRUE(recoverFromFirstTwoSmallPrimes(first.data(), second.data(), coefficients.data(),
                                                   fitting.size(), negate));
        for (std::size_t k = 0; k < fitting.size(); ++k) {
            EXPECT_EQ(coefficients[k], read(fitting[k])) << "value " << fitting[k];
        }
        // One value beyond among those that fit, at a place that moves
        // through the vector body and the tail.
        for (std::size_t i = 0; i < beyond.size(); ++i) {
            // The planted position cycles through 0 to 36 as i grows, so each position in the 37
            // is tried.
            const std::size_t at = i % 37;
            // Every check starts from the same first 37 fitting residues, so exactly one value in
            // the batch is beyond.
            std::vector<std::uint32_t> withOne(first.begin(), first.begin() + 37);
            std::vector<std::uint32_t> withOther(second.begin(), second.begin() + 37);
            withOne[at] = residue(beyond[i], p0);
            withOther[at] = residue(beyond[i], p1);
            EXPECT_FALSE(recoverFromFirstTwoSmallPrimes(withOne.data(), withOther.data(),
                                                        coefficients.data(), 37, negate))
                << "value " << beyond[i] << " at " << at;
        }
    }
}

TEST(TwoPrimeRecovery, FirstPrimeAloneReadsItsSymmetricRange)
{
    RandomPolynomials random(2130);
    std::vector<std::int64_t> values;
    for (const std::int64_t centre : {std::int64_t{0}, p0 / 2, -p0 / 2}) {
        for (std::int64_t d = -2; d <= 2; ++d) {
            // Comparing doubled values keeps only values strictly inside (-p0/2, p0/2) without
            // rounding in the halving.
            if (2 * (centre + d) < p0 && 2 * (centre + d) > -p0) {
                values.push_back(centre + d);
            }
        }
    }
    while (values.size() < 203) {
        values.push_back(random.between(-p0 / 2, p0 / 2));
    }
    std::vector<std::uint32_t> images;
    images.reserve(values.size());
    for (const std::int64_t value : values) {
        images.push_back(residue(value, p0));
    }
    for (const bool negate : {false, true}) {
        std::vector<std::int32_t> coefficients(values.size());
        // The same images are read both ways; negation only flips the sign of every result.
        recoverFromFirstSmallPrime(images.data(), coefficients.data(), values.size(), negate);
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(coefficients[k], negate ? -values[k] : values[k]) << "value " << values[k];
        }
    }
}

} // namespace
