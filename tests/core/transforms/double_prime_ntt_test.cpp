#include "core/transforms/double_prime_ntt.h"

#include "core/int128.h"
#include "core/primes/word_primes.h"
#include "random_polynomials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// x in [-(p-1)/2, (p-1)/2] with x ≡ value (mod p).
double symmetricResidue(Int128 value)
{
    const Int128 p = kDoublePrime;
    Int128 r = value % p;
    r = r < 0 ? r + p : r;
    return static_cast<double>(r > p / 2 ? r - p : r);
}

std::vector<double> schoolbookModDoublePrime(const Polynomial& a, const Polynomial& b)
{
    std::vector<Int128> sums(a.coefficients().size() + b.coefficients().size() - 1);
    for (std::size_t i = 0; i < a.coefficients().size(); ++i) {
        for (std::size_t j = 0; j < b.coefficients().size(); ++j) {
            sums[i + j] += Int128{a.coefficients()[i]} * b.coefficients()[j];
        }
    }
    std::vector<double> residues;
    residues.reserve(sums.size());
    for (const Int128 sum : sums) {
        residues.push_back(symmetricResidue(sum));
    }
    return residues;
}

std::vector<double> product(const Polynomial& a, const Polynomial& b, Butterflies butterflies)
{
    std::vector<double> result(a.coefficients().size() + b.coefficients().size() - 1);
    productModDoublePrime(a.coefficients(), b.coefficients(), result, butterflies);
    return result;
}

TEST(DoublePrime, IsATransformPrimeBelowTwoToThe49)
{
    EXPECT_TRUE(isPrime(kDoublePrime));
    EXPECT_EQ((kDoublePrime - 1) % (std::uint64_t{1} << 24), 0u);
    EXPECT_LT(kDoublePrime, std::uint64_t{1} << 49);
    EXPECT_EQ(kDoublePrimeBound * 2 + 1, kDoublePrime);
}

// Sizes below and across the lanes (64 points), the runs of eight the last
// two levels take, one level left alone (n = 2^odd) or none, products that
// take truncated transforms down either branch (8299 and 13000 values of
// 16384) or whole ones, and an operand filling less than three quarters of
// a child too long for the cache, which is split without its zeros (9001
// of 16384, whose last vector reaches past it), on both paths; values at
// the 32-bit limits, whose sums wrap modulo p many times over.
TEST(ProductModDoublePrime, MatchesSchoolbookForEverySize)
{
    struct Sizes {
        int a;
        int b;
    };
    const Sizes sizes[] = {{1, 1},       {1, 7},       {3, 5},        {8, 9},       {33, 32},
                           {64, 1},      {65, 64},     {100, 157},    {129, 64},    {1000, 1049},
                           {2048, 2049}, {6000, 2300}, {10000, 3001}, {3000, 4193}, {9001, 8003}};
    RandomPolynomials random(49);
    for (const Sizes& size : sizes) {
        SCOPED_TRACE("sizes " + std::to_string(size.a) + " x " + std::to_string(size.b));
        const Polynomial a = random.polynomial(size.a - 1);
        const Polynomial b = random.polynomial(size.b - 1);
        const std::vector<double> expected = schoolbookModDoublePrime(a, b);
        EXPECT_EQ(product(a, b, Butterflies::vectorWhenAvailable), expected);
        EXPECT_EQ(product(a, b, Butterflies::scalar), expected);
    }
}

// A = 1 + c·(X + ... + X^(n-1)) times B: coefficient n - 1 is
// B[n-1] + c·(B[0] + ... + B[n-2]), set to each value around the bound
// (c·(the sum) within c of it, B[n-1] the rest), where it must come out as
// itself or wrap to the other end; every coefficient against the schoolbook
// product.
TEST(ProductModDoublePrime, ReadsValuesUpToTheBoundAndWrapsBeyond)
{
    const std::size_t n = 129;
    constexpr std::int64_t kFactor = 2048;
    const Int128 bound = kDoublePrimeBound;
    const Int128 targets[] = {bound, bound + 1, -bound, -bound - 1, bound - 1};
    std::vector<std::int32_t> first(n, static_cast<std::int32_t>(kFactor));
    first[0] = 1;
    const Polynomial a{std::move(first)};
    for (const Int128 target : targets) {
        SCOPED_TRACE("target " + std::to_string(static_cast<double>(target)));
        // x = d·q + r with 0 <= r < d.
        const auto divide = [](Int128 x, Int128 d) {
            const Int128 r = (x % d + d) % d;
            return std::pair{(x - r) / d, r};
        };
        const Int128 sum = divide(target, kFactor).first;
        const auto [share, more] = divide(sum, Int128(n - 1));
        std::vector<std::int32_t> values(n);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            values[i] = static_cast<std::int32_t>(share + (Int128(i) < more ? 1 : 0));
        }
        values[n - 1] = static_cast<std::int32_t>(target - kFactor * sum);
        const Polynomial b{std::move(values)};
        const std::vector<double> expected = schoolbookModDoublePrime(a, b);
        for (const Butterflies butterflies :
             {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
            const std::vector<double> result = product(a, b, butterflies);
            EXPECT_EQ(result[n - 1], symmetricResidue(target));
            EXPECT_EQ(result, expected);
        }
    }
}

// (1 + ... + X^39)·B with the sum of B, its middle coefficient, set around
// the 32-bit limits: scaled, it must come out exactly when it fits and be
// refused when it does not, on both paths. A scale beyond 2^53 (2^62, not
// exact in a double) leaves only zero within 32 bits.
TEST(ScaledProductModDoublePrime, RefusesExactlyTheValuesBeyond32Bits)
{
    constexpr std::int64_t kMax = 2147483647;
    constexpr std::int64_t kMin = -kMax - 1;
    struct Case {
        std::int64_t sum;
        std::int64_t scale;
        bool fits;
    };
    const Case cases[] = {
        {kMax, 1, true},
        {kMax + 1, 1, false},
        {kMin, 1, true},
        {kMin - 1, 1, false},
        {kMax, -1, true},
        {kMin, -1, false},
        {kMax + 1, -1, true},
        {kMin / 2, 2, true},
        {-kMin / 2, 2, false},
        {kMin / 2, -2, false},
        {64, std::int64_t{1} << 62, false},
    };
    const std::size_t n = 40;
    const Polynomial ones{std::vector<std::int32_t>(n, 1)};
    for (const Case& c : cases) {
        SCOPED_TRACE("sum " + std::to_string(c.sum) + ", scale " + std::to_string(c.scale));
        std::vector<std::int32_t> values(n, static_cast<std::int32_t>(c.sum / 64));
        values.back() = static_cast<std::int32_t>(c.sum - (c.sum / 64) * (n - 1));
        const Polynomial b{std::move(values)};
        for (const Butterflies butterflies :
             {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
            std::vector<std::int32_t> coefficients(2 * n - 1);
            EXPECT_EQ(scaledProductModDoublePrime(ones.coefficients(), b.coefficients(), c.scale,
                                                  coefficients, butterflies),
                      c.fits);
            if (c.fits) {
                EXPECT_EQ(coefficients[n - 1], c.sum * c.scale);
            }
        }
    }
    std::vector<std::int32_t> zero(2 * n - 1, 1);
    EXPECT_TRUE(scaledProductModDoublePrime(std::vector<std::int32_t>(n, 0), ones.coefficients(),
                                            std::int64_t{1} << 62, zero));
    EXPECT_EQ(zero, std::vector<std::int32_t>(2 * n - 1, 0));
}

// A truncated product (6001 values of 8192 points) writes its coefficients
// as the inverse's top level forms them: (1 + 2X)·B has 2·B[k-1] at k, set
// around the 32-bit limits in the first half, at the start and inside the
// second, and at the last coefficient, which the lanes leave to the scalar
// pass; every other coefficient is small. Exact where it fits, refused where
// not, on both paths.
TEST(ScaledProductModDoublePrime, RefusesBeyond32BitsWhereverTheTruncatedInverseFormsThem)
{
    constexpr std::int32_t kHalfRange = 1 << 30;
    const std::vector<std::int32_t> a = {1, 2};
    RandomPolynomials random(53);
    for (const std::size_t k : {100, 4096, 5000, 6000}) {
        for (const auto& [value, fits] : {std::pair{kHalfRange - 1, true},
                                          {kHalfRange, false},
                                          {-kHalfRange, true},
                                          {-kHalfRange - 1, false}}) {
            SCOPED_TRACE("coefficient " + std::to_string(k) + ", 2·" + std::to_string(value));
            std::vector<std::int32_t> b(random.smallPolynomial(5999, 1000).coefficients());
            b[k - 1] = static_cast<std::int32_t>(value);
            if (k < b.size()) {
                b[k] = 0;
            }
            std::vector<std::int64_t> expected(b.size() + 1, 0);
            for (std::size_t i = 0; i < b.size(); ++i) {
                expected[i] += b[i];
                expected[i + 1] += 2 * std::int64_t{b[i]};
            }
            for (const Butterflies butterflies :
                 {Butterflies::vectorWhenAvailable, Butterflies::scalar}) {
                std::vector<std::int32_t> coefficients(b.size() + 1);
                ASSERT_EQ(scaledProductModDoublePrime(a, b, 1, coefficients, butterflies), fits);
                if (fits) {
                    EXPECT_TRUE(
                        std::equal(coefficients.begin(), coefficients.end(), expected.begin()));
                }
            }
        }
    }
}

} // namespace
