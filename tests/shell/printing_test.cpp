/*
 * Checks the printed form of polynomials: terms run from the highest power down, each with its own
 * sign, zero terms are skipped, and the zero polynomial prints as nothing. Fixed cases cover
 * signs, units and the 32-bit limits. Further cases cover digit-count borders, listing the store
 * through the console, and a long random polynomial compared with a reference written with
 * std::to_string.
 */
#include "shell/printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One printing case: its coefficients and the exact text expected; PrintTo names a failing case by
// that text.
struct PrintCase {
    std::vector<std::int32_t> coefficients; // lowest power first
    std::string written;
    friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << '"' << c.written << '"'; }
};

class PrintPolynomialTest : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintPolynomialTest, WritesEveryNonzeroTermWithItsSign)
{
    // The parameter is const, so its coefficients are copied into the polynomial.
    EXPECT_EQ(polynomialText(Polynomial{std::vector<std::int32_t>(GetParam().coefficients)}),
              GetParam().written);
}

// The smallest 32-bit value is written -2147483647 - 1 because the literal 2147483648 does not fit
// an int, so negating it would not give an int32_t.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintPolynomialTest,
    testing::Values(PrintCase{{1, -1, 3}, "+3X^2-X+1"}, PrintCase{{0, 2, 0, -1}, "-X^3+2X"},
                    PrintCase{{-1, 1, -7}, "-7X^2+X-1"}, PrintCase{{1, 0, 1}, "+X^2+1"},
                    PrintCase{{0, 1}, "+X"}, PrintCase{{5, -1}, "-X+5"},
                    PrintCase{{0, -3, 0, 0, 0, 0, 0, 0, 0, 0, 2}, "+2X^10-3X"},
                    PrintCase{{1}, "+1"}, PrintCase{{-1}, "-1"}, PrintCase{{-12}, "-12"},
                    PrintCase{{}, ""}, PrintCase{{-2147483647 - 1}, "-2147483648"},
                    PrintCase{{2147483647, -2147483647 - 1}, "-2147483648X+2147483647"},
                    PrintCase{{0, 0, -1}, "-X^2"},
                    PrintCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                              "+12X^11+11X^10+10X^9+9X^8+8X^7+7X^6+6X^5+5X^4+4X^3+3X^2+2X+1"},
                    PrintCase{{-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                               -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                               -2147483647 - 1, -2147483647 - 1},
                              "-2147483648X^9-2147483648X^8-2147483648X^7-2147483648X^6"
                              "-2147483648X^5-2147483648X^4-2147483648X^3-2147483648X^2"
                              "-2147483648X-2147483648"}));

// Magnitudes and powers on either side of each change in their number of digits.
TEST(PrintPolynomialTest, NumbersAtTheBordersOfTheirDigitCount)
{
    // 101 coefficients make X^100 the highest term; powers 9/10 and 99/100 and magnitudes 9/10,
    // 99/100 and 1000 sit on each side of a change in digit count.
    std::vector<std::int32_t> coefficients(101);
    coefficients[100] = -100;
    coefficients[99] = 99;
    coefficients[10] = -9;
    coefficients[9] = 10;
    coefficients[2] = 1000;
    coefficients[1] = -99;
    coefficients[0] = 100;
    EXPECT_EQ(polynomialText(Polynomial{std::move(coefficients)}),
              "-100X^100+99X^99-9X^10+10X^9+1000X^2-99X+100");
}

TEST(ListPolynomialsTest, WritesOneNumberedLinePerEntry)
{
    // An empty store lists no lines at all, not even a heading.
    PolynomialStore store;
    Console empty("");
    listPolynomials(empty, store);
    EXPECT_EQ(empty.output(), "");

    storeAppend(store, Polynomial{{0, 1}});
    storeAppend(store, Polynomial{{-1}});
    Console console("");
    listPolynomials(console, store);
    EXPECT_EQ(console.output(), "Polinom 1: +X\nPolinom 2: -1\n");
}

} // namespace

namespace {

// The printed form term by term with the standard library's decimals.
std::string referenceText(const std::vector<std::int32_t>& coefficients)
{
    std::string text;
    // Counting p down with the test p-- > 0 reaches power 0 without the unsigned index wrapping
    // below it.
    for (std::size_t p = coefficients.size(); p-- > 0;) {
        // Widened to 64 bits so that negating -2147483648 gives 2147483648 without overflow.
        const std::int64_t c = coefficients[p];
        if (c == 0) {
            continue;
        }
        text += c > 0 ? '+' : '-';
        const std::int64_t magnitude = c > 0 ? c : -c;
        // A unit coefficient drops its 1 except on the constant, so -1 at power 3 gives "-X^3" but
        // at power 0 gives "-1".
        if (magnitude != 1 || p == 0) {
            text += std::to_string(magnitude);
        }
        if (p >= 1) {
            text += 'X';
        }
        if (p >= 2) {
            text += '^' + std::to_string(p);
        }
    }
    return text;
}

// Values of every number of digits, and the limits, at powers of every
// number of digits: each way a number is written, checked against the
// standard library's.
TEST(PrintPolynomialTest, AgreesWithTheStandardDecimalsForEveryLength)
{
    // A fixed seed makes every run, and any failure, repeat exactly.
    std::mt19937 random(7);
    // Powers run up to 120000, so exponents of one to six digits all appear.
    std::vector<std::int32_t> coefficients(120001);
    for (std::int32_t& c : coefficients) {
        switch (random() % 8) {
        case 0: c = 0; break;
        case 1: c = static_cast<int>(random() % 3) - 1; break;
        case 2:
            c = random() % 2 == 0 ? std::numeric_limits<std::int32_t>::min()
                                  : std::numeric_limits<std::int32_t>::max();
            break;
        default: {
            // A magnitude of 1 to 10 digits, either sign.
            const auto digits = static_cast<int>(random() % 10);
            // The modulus is 10^(digits+1), e.g. digits 2 keeps values below 1000; at digits 9 the
            // modulus 10^10 exceeds the draw, so ten-digit values remain.
            const auto magnitude = static_cast<std::int64_t>(random() % 2147483647) %
                                   static_cast<std::int64_t>(std::pow(10, digits + 1));
            c = static_cast<std::int32_t>(random() % 2 == 0 ? magnitude : -magnitude);
        }
        }
    }
    const std::string expected = referenceText(coefficients);
    EXPECT_EQ(polynomialText(Polynomial{std::vector<std::int32_t>(coefficients)}), expected);
    // Through the console too, whose output is written in place.
    PolynomialStore store;
    // The coefficients can be moved here because expected and the first check already used their
    // copies.
    storeAppend(store, Polynomial{std::move(coefficients)});
    Console console("");
    listPolynomials(console, store);
    EXPECT_EQ(console.output(), "Polinom 1: " + expected + "\n");
}

} // namespace
