#include "core/transforms/small_prime_ntt.h"

#include "core/int128.h"
#include "core/interruption.h"
#include "core/primes/word_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> schoolbookModPrime(const Polynomial& a, const Polynomial& b,
                                              std::uint32_t p)
{
    const auto reduce = [p](std::int32_t value) {
        const std::int64_t r = value % std::int64_t{p};
        return static_cast<std::uint64_t>(r < 0 ? r + p : r);
    };
    std::vector<UInt128> sums(a.coefficients().size() + b.coefficients().size() - 1);
    for (std::size_t i = 0; i < a.coefficients().size(); ++i) {
        for (std::size_t j = 0; j < b.coefficients().size(); ++j) {
            sums[i + j] += UInt128{reduce(a.coefficients()[i])} * reduce(b.coefficients()[j]);
        }
    }
    std::vector<std::uint32_t> product(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        product[k] = static_cast<std::uint32_t>(sums[k] % p);
    }
    return product;
}

TEST(SmallPrimes, AreTransformPrimesAboveTwoToThe30)
{
    for (const std::uint32_t p : kSmallPrimes) {
        EXPECT_TRUE(isPrime(p)) << p;
        EXPECT_EQ((p - 1) % kMaxSmallPrimeTransformLength, 0u) << p;
        EXPECT_GT(p, std::uint32_t{1} << 30) << p;
    }
}

// Sizes below and across the eight-lane butterflies and their 64-value blocks,
// around powers of two and across the cache blocking (8192 points), products
// that take truncated transforms (8299 and 13000 values of 16384) or whole
// ones from operands filling at most half (14899 and 8291 values), on both
// paths; values at the 32-bit limits, whose residues need two corrections.
TEST(ProductModSmallPrime, MatchesSchoolbookForEveryPrimeAndSize)
{
    struct Sizes {
        int a;
        int b;
    };
    const Sizes sizes[] = {{1, 1},       {1, 7},        {2, 2},       {3, 5},     {8, 9},
                           {16, 17},     {33, 32},      {64, 1},      {100, 157}, {2048, 2049},
                           {6000, 2300}, {10000, 3001}, {7500, 7400}, {8192, 100}};
    RandomPolynomials random(21);
    for (const std::uint32_t p : kSmallPrimes) {
        for (const Sizes& size : sizes) {
            SCOPED_TRACE("p = " + std::to_string(p) + ", sizes " + std::to_string(size.a) + " x " +
                         std::to_string(size.b));
            const Polynomial a = random.polynomial(size.a - 1);
            const Polynomial b = random.polynomial(size.b - 1);
            const std::vector<std::uint32_t> expected = schoolbookModPrime(a, b, p);
            EXPECT_EQ(productModSmallPrime(a.coefficients(), b.coefficients(), p), expected);
            EXPECT_EQ(
                productModSmallPrime(a.coefficients(), b.coefficients(), p, Butterflies::scalar),
                expected);
        }
    }
}

TEST(ProductModSmallPrime, SquaresWhenBothOperandsAreTheSameStorage)
{
    RandomPolynomials random(22);
    const Polynomial a = random.polynomial(300);
    const std::vector<std::uint32_t> expected = schoolbookModPrime(a, a, kSmallPrimes[0]);
    EXPECT_EQ(productModSmallPrime(a.coefficients(), a.coefficients(), kSmallPrimes[0]), expected);
    EXPECT_EQ(productModSmallPrime(a.coefficients(), a.coefficients(), kSmallPrimes[0],
                                   Butterflies::scalar),
              expected);
}

std::vector<std::uint32_t> schoolbookOfResidues(const std::vector<std::uint32_t>& a,
                                                const std::vector<std::uint32_t>& b,
                                                std::uint32_t p)
{
    std::vector<std::uint64_t> sums(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            sums[i + j] = (sums[i + j] + std::uint64_t{a[i]} * b[j]) % p;
        }
    }
    return {sums.begin(), sums.end()};
}

// Residues with their edges (0, 1, p - 1) over-represented.
std::vector<std::uint32_t> randomResidues(RandomPolynomials& random, std::size_t size,
                                          std::uint32_t p)
{
    std::vector<std::uint32_t> values(size);
    for (std::uint32_t& value : values) {
        const std::int64_t pick = random.between(0, 5);
        value = pick == 0   ? 0
                : pick == 1 ? 1
                : pick == 2 ? p - 1
                            : static_cast<std::uint32_t>(random.between(0, p - 1));
    }
    return values;
}

// Requests interruption at the look-th look at the request from now on (the
// next look throws): the progress hook runs at every look and counts them.
int looksLeft = 0;

void interruptAtLook() noexcept
{
    if (--looksLeft == 0) {
        requestInterruption();
    } else {
        requestProgress();
    }
}

// The product of a and b modulo p, interrupted at every look in turn until
// it runs through, and how many times it was.
struct InterruptedProduct {
    std::vector<std::uint32_t> product;
    int interrupted = 0;
};

InterruptedProduct productInterruptedAtEveryLook(const std::vector<std::uint32_t>& a,
                                                 const std::vector<std::uint32_t>& b,
                                                 std::uint32_t p)
{
    InterruptedProduct run;
    setProgressHook(interruptAtLook);
    for (int look = 1; run.product.empty(); ++look) {
        looksLeft = look;
        requestProgress();
        try {
            run.product = productModSmallPrime(std::span<const std::uint32_t>(a), b, p);
        } catch (const Interrupted&) {
            clearInterruption();
            ++run.interrupted;
        }
    }
    // A request made at the last look finds no look after it.
    clearInterruption();
    setProgressHook(nullptr);
    return run;
}

// Interrupted at every look in turn, the first product modulo a prime (whose
// twiddle tables grow meanwhile, level by level, with looks inside the
// longest levels) leaves the tables whole: the product that finally runs
// through is right.
TEST(ProductModSmallPrime, IsRightAfterInterruptionsWhileItsTablesGrow)
{
    constexpr std::uint32_t p = 1092616193; // 521·2^21 + 1, which no other test uses
    RandomPolynomials random(5);
    // A product of 2^16 - 40 terms: the last level of the tables has 2^15.
    const std::vector<std::uint32_t> a = randomResidues(random, (std::size_t{1} << 16) - 80, p);
    const std::vector<std::uint32_t> b = randomResidues(random, 41, p);
    const InterruptedProduct run = productInterruptedAtEveryLook(a, b, p);
    EXPECT_GT(run.interrupted, 20);
    EXPECT_EQ(run.product, schoolbookOfResidues(a, b, p));
}

// A long level is split on its first product and made whole by the ones
// after it, one a product: each of three products of 2^19 points (long
// levels 2^17 and 2^18) is interrupted at every look in turn, those inside
// the level being filled included, and must come out right once it runs
// through.
TEST(ProductModSmallPrime, IsRightAfterInterruptionsWhileALongLevelBecomesWhole)
{
    constexpr std::uint32_t p = 469762049; // 7·2^26 + 1, which no other test uses
    RandomPolynomials random(6);
    const std::vector<std::uint32_t> a =
        randomResidues(random, (std::size_t{1} << 18) + (std::size_t{1} << 17), p);
    const std::vector<std::uint32_t> b = randomResidues(random, 41, p);
    const std::vector<std::uint32_t> expected = schoolbookOfResidues(a, b, p);
    for (int product = 0; product < 3; ++product) {
        SCOPED_TRACE("product " + std::to_string(product));
        const InterruptedProduct run = productInterruptedAtEveryLook(a, b, p);
        EXPECT_GT(run.interrupted, 20);
        EXPECT_EQ(run.product, expected);
    }
}

// Any prime below 2^31 with 2^21 dividing p - 1, not only kSmallPrimes: the
// smallest such prime, one whose p - 1 has more factors 2 than 2^21, and two
// near 2^31; sizes up to the longest transform that 2^21 allows.
TEST(ProductModSmallPrime, MultipliesResiduesModuloAnyTransformPrime)
{
    struct Case {
        std::uint32_t p;
        std::size_t a;
        std::size_t b;
    };
    const Case cases[] = {
        {23068673, 1, 1},         {23068673, 70, 300},  {23068673, (std::size_t{1} << 21) - 3, 4},
        {104857601, 9000, 700},   {104857601, 129, 64}, {2088763393, 2047, 2},
        {2095054849, 5000, 3193}, {2095054849, 1, 64},  {2095054849, (std::size_t{1} << 20) + 1, 3},
    };
    RandomPolynomials random(23);
    for (const Case& c : cases) {
        SCOPED_TRACE("p = " + std::to_string(c.p) + ", sizes " + std::to_string(c.a) + " x " +
                     std::to_string(c.b));
        ASSERT_TRUE(isPrime(c.p));
        ASSERT_EQ((c.p - 1) % (std::uint32_t{1} << 21), 0u);
        const std::vector<std::uint32_t> a = randomResidues(random, c.a, c.p);
        const std::vector<std::uint32_t> b = randomResidues(random, c.b, c.p);
        const std::vector<std::uint32_t> expected = schoolbookOfResidues(a, b, c.p);
        EXPECT_EQ(productModSmallPrime(std::span<const std::uint32_t>(a), b, c.p), expected);
        EXPECT_EQ(
            productModSmallPrime(std::span<const std::uint32_t>(a), b, c.p, Butterflies::scalar),
            expected);
    }
}

// Images kept across products: X·Y + Z·W modulo X^n - 1 from one image per
// operand, on both butterflies, for sums that fit n and for products longer
// than n whose wrapped parts must land where the cyclic product puts them;
// one operand may be the zero polynomial (no image).
TEST(ImagesModSmallPrime, SumProductsModuloXToTheNMinusOne)
{
    struct Case {
        std::uint32_t p;
        std::size_t n;
        std::size_t x, y, z, w; // sizes; 0 leaves the second product out
    };
    const Case cases[] = {
        {2130706433, 1, 1, 1, 1, 1},
        {2130706433, 8, 3, 4, 5, 2},
        {2113929217, 64, 40, 25, 0, 0},
        {2013265921, 512, 300, 200, 511, 1},
        {2095054849, 4096, 3000, 3000, 2048, 2049},
        {23068673, 16384, 9000, 7385, 100, 16000},
        {2088763393, 256, 256, 256, 256, 256},
    };
    RandomPolynomials random(29);
    for (const Case& c : cases) {
        SCOPED_TRACE("p = " + std::to_string(c.p) + ", n = " + std::to_string(c.n));
        const std::vector<std::uint32_t> x = randomResidues(random, c.x, c.p);
        const std::vector<std::uint32_t> y = randomResidues(random, c.y, c.p);
        const std::vector<std::uint32_t> z = randomResidues(random, c.z, c.p);
        const std::vector<std::uint32_t> w = randomResidues(random, c.w, c.p);
        std::vector<std::uint32_t> expected(c.n, 0);
        const auto addCyclic = [&](const std::vector<std::uint32_t>& a,
                                   const std::vector<std::uint32_t>& b) {
            const std::vector<std::uint32_t> product = schoolbookOfResidues(a, b, c.p);
            for (std::size_t i = 0; i < product.size(); ++i) {
                expected[i % c.n] = static_cast<std::uint32_t>(
                    (std::uint64_t{expected[i % c.n]} + product[i]) % c.p);
            }
        };
        addCyclic(x, y);
        if (c.z != 0) {
            addCyclic(z, w);
        }
        for (const Butterflies butterflies :
             {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
            const auto image = [&](const std::vector<std::uint32_t>& values) {
                std::vector<std::uint32_t> result(c.n);
                forwardImageModSmallPrime(values, c.p, result, butterflies);
                return result;
            };
            std::vector<std::uint32_t> sum(c.n, 0);
            addImageProductModSmallPrime(sum, image(x), image(y), c.p, butterflies);
            if (c.z != 0) {
                addImageProductModSmallPrime(sum, image(z), image(w), c.p, butterflies);
            }
            std::vector<std::uint32_t> result(c.n);
            inverseImageModSmallPrime(sum, c.p, result, butterflies);
            EXPECT_EQ(result, expected);
        }
    }
}

// Several operands of one size times a shared one, each in its own buffer:
// against the schoolbook product, on both paths, at sizes where the shared
// transform is truncated or whole and where the operands fill at most half
// of it, with buffers holding stale values beyond the operands.
TEST(ProductModSmallPrime, SeveralProductsShareOneTransform)
{
    struct Sizes {
        int operands;
        int shared;
    };
    const Sizes sizes[] = {{1, 1},       {3, 70},       {64, 64},   {7500, 7400},
                           {6000, 2300}, {10000, 3001}, {100, 9000}};
    RandomPolynomials random(24);
    const std::uint32_t p = kSmallPrimes[0];
    for (const Sizes& size : sizes) {
        for (const Butterflies butterflies :
             {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
            SCOPED_TRACE("sizes " + std::to_string(size.operands) + " x " +
                         std::to_string(size.shared) +
                         (butterflies == Butterflies::scalar ? ", scalar" : ""));
            const Polynomial shared = random.polynomial(size.shared - 1);
            const Polynomial operands[] = {random.polynomial(size.operands - 1),
                                           random.polynomial(size.operands - 1)};
            const std::size_t productSize =
                static_cast<std::size_t>(size.operands + size.shared - 1);
            const std::size_t length = smallPrimeTransformLength(productSize);
            ASSERT_GE(length, productSize);
            std::vector<std::uint32_t> buffers(2 * length, p - 1);
            const std::span<std::uint32_t> spans[] = {std::span(buffers.data(), length),
                                                      std::span(buffers.data() + length, length)};
            for (int i = 0; i < 2; ++i) {
                const std::vector<std::uint32_t> residues = productModSmallPrime(
                    operands[i].coefficients(), std::vector<std::int32_t>{1}, p);
                std::copy(residues.begin(), residues.end(), spans[i].begin());
            }
            productsModSmallPrimeInPlace(spans, operands[0].coefficients().size(),
                                         shared.coefficients(), p, butterflies);
            for (int i = 0; i < 2; ++i) {
                const std::vector<std::uint32_t> expected =
                    schoolbookModPrime(operands[i], shared, p);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), spans[i].begin()))
                    << "operand " << i;
            }
        }
    }
}

// One operand kept transformed: products of operands of several lengths,
// each up to the kept product's size, against the schoolbook product, on
// both paths, in a buffer holding stale values; the kept transform whole
// and truncated (sizes 4095 of 4096 and 2600 of 4096), with products of
// the same prime between its uses.
TEST(SmallPrimeKeptProduct, MatchesTheSchoolbookProductForEveryLength)
{
    struct Sizes {
        int kept;
        int resultSize;
    };
    const Sizes sizes[] = {{1, 1}, {1, 40}, {33, 64}, {2048, 4095}, {1205, 2600}};
    RandomPolynomials random(25);
    const std::uint32_t p = kSmallPrimes[1];
    for (const Sizes& size : sizes) {
        for (const Butterflies butterflies :
             {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
            SCOPED_TRACE("kept " + std::to_string(size.kept) + ", result size " +
                         std::to_string(size.resultSize) +
                         (butterflies == Butterflies::scalar ? ", scalar" : ""));
            const Polynomial kept = random.polynomial(size.kept - 1);
            const std::vector<std::uint32_t> keptResidues =
                productModSmallPrime(kept.coefficients(), std::vector<std::int32_t>{1}, p);
            const SmallPrimeKeptProduct product(
                keptResidues, p, static_cast<std::size_t>(size.resultSize), butterflies);
            std::vector<std::uint32_t> buffer(product.transformLength(), p - 1);
            const int longest = size.resultSize - size.kept + 1;
            for (const int length : {1, longest / 2 + 1, longest}) {
                const Polynomial x = random.polynomial(length - 1);
                const std::vector<std::uint32_t> residues =
                    productModSmallPrime(x.coefficients(), std::vector<std::int32_t>{1}, p);
                std::copy(residues.begin(), residues.end(), buffer.begin());
                product.multiplyInPlace(buffer, residues.size());
                const std::vector<std::uint32_t> expected = schoolbookModPrime(x, kept, p);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()))
                    << "length " << length;
                // Another product of the same prime between two uses.
                productModSmallPrime(random.polynomial(5000).coefficients(),
                                     random.polynomial(3000).coefficients(), p);
            }
        }
    }
}

} // namespace
