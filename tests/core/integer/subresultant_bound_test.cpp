/*
 * Checks a size bound on resultants, in bits, against exact resultants. Each resultant is the
 * determinant of the Sylvester matrix, found by Bareiss elimination in 128 bits. Whenever the
 * exact value is nonzero, the bound must be at least log2 of its size. The cases are X^n - 1 with
 * X^n + 1, where the bound is nearly reached, uneven hand-picked operands, and random low-degree
 * ones.
 */
#include "core/integer/subresultant_bound.h"

#include "polynomial_notation.h"
#include "random_polynomials.h"
#include "reference/exact_reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The determinant by fraction-free elimination (Bareiss), exact while the
// minors and their pairwise products fit 128 bits.
Int128 determinant(std::vector<std::vector<Int128>> m)
{
    const std::size_t n = m.size();
    Int128 previous = 1;
    Int128 sign = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        while (pivot < n && m[pivot][k] == 0) {
            ++pivot;
        }
        if (pivot == n) {
            // No nonzero entry at or below row k in column k makes the matrix singular, so its
            // determinant is 0.
            return 0;
        }
        if (pivot != k) {
            std::swap(m[pivot], m[k]);
            sign = -sign;
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            for (std::size_t j = k + 1; j < n; ++j) {
                // Dividing by the previous pivot is exact in Bareiss elimination, so every entry
                // stays an integer minor; on the first pass the divisor is 1.
                m[i][j] = (m[i][j] * m[k][k] - m[i][k] * m[k][j]) / previous;
            }
        }
        previous = m[k][k];
    }
    // The last pivot is the determinant, up to the sign flipped by each row swap.
    return sign * m[n - 1][n - 1];
}

Int128 resultant(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b)
{
    const std::size_t n = a.size() - 1;
    const std::size_t m = b.size() - 1;
    // Coefficients are stored lowest first, so a[n - i] with i = 0 puts the lead in each row's
    // first shifted column; for example, n = 1 and m = 2 give a 3 by 3 matrix.
    std::vector<std::vector<Int128>> sylvester(n + m, std::vector<Int128>(n + m));
    for (std::size_t row = 0; row < m; ++row) {
        for (std::size_t i = 0; i <= n; ++i) {
            sylvester[row][row + i] = a[n - i];
        }
    }
    for (std::size_t row = 0; row < n; ++row) {
        for (std::size_t i = 0; i <= m; ++i) {
            sylvester[m + row][row + i] = b[m - i];
        }
    }
    return determinant(sylvester);
}

double log2Size(Int128 value)
{
    return std::log2(static_cast<double>(value < 0 ? -value : value));
}

void expectBoundCovers(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b)
{
    const Int128 exact = resultant(a, b);
    // A zero resultant means a shared root and has no size to cover.
    if (exact != 0) {
        EXPECT_GE(subresultantBoundBits(a, b), log2Size(exact))
            << notation(a) << ", " << notation(b);
    }
}

TEST(SubresultantBound, IsAlmostReachedByXnMinusOneAndXnPlusOne)
{
    for (std::size_t n = 1; n <= 30; ++n) {
        std::vector<std::int64_t> minus(n + 1);
        std::vector<std::int64_t> plus(n + 1);
        minus[0] = -1;
        plus[0] = 1;
        minus[n] = plus[n] = 1;
        // The resultant is ±2^n and the bound is 2^n.
        const double bits = subresultantBoundBits(minus, plus);
        EXPECT_GE(bits, static_cast<double>(n));
        EXPECT_LE(bits, static_cast<double>(n) + 2);
    }
}

TEST(SubresultantBound, CoversResultantsOfUnevenOperands)
{
    const struct {
        const char* a;
        const char* b;
    } cases[] = {
        {"1000X+1", "X^5+1"},
        {"X^5+1", "1000X+1"},
        {"999X^2-1000X+1", "X^3-X+7"},
        {"2147483647X+2147483646", "X^2-2147483648"},
    };
    for (const auto& c : cases) {
        expectBoundCovers(wideCoefficients(c.a), wideCoefficients(c.b));
    }
}

TEST(SubresultantBound, CoversResultantsOfRandomOperands)
{
    RandomPolynomials random(55);
    for (int i = 0; i < 2000; ++i) {
        const auto draw = [&] {
            // Degrees 1 to 3 keep the Sylvester matrix at most 6 by 6.
            const Polynomial p = random.smallPolynomial(static_cast<int>(random.between(1, 3)), 30);
            return std::vector<std::int64_t>(p.coefficients().begin(), p.coefficients().end());
        };
        expectBoundCovers(draw(), draw());
    }
}

} // namespace
