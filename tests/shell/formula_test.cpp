// The formula grammar piece by piece: which numbers the reader takes from a
// typed formula with which signs and operators, which numbers name a stored
// polynomial, and what a formula evaluates to. The op dialogue tests show the
// same grammar in whole sessions.

#include "shell/formula.h"

#include "core/arithmetic_error.h"
#include "shell/printing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The reader's output written out: each number as typed back ("-12"), then
// the operator after it, if any, so "1+2*-3" reads as "1 + 2 * -3".
std::string readAll(std::string_view formula)
{
    FormulaReader reader(formula);
    TypedNumber number;
    char joiner = '\0';
    std::string items;
    while (reader.next(number, joiner)) {
        if (!items.empty()) {
            items.push_back(' ');
        }
        items.append(number.text());
        if (joiner != '\0') {
            items.push_back(' ');
            items.push_back(joiner);
        }
    }
    return items;
}

struct ReadCase {
    std::string formula;
    std::string items; // as readAll writes them
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.formula << '"'; }
};

class FormulaReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(FormulaReaderTest, TakesSignedNumbersAndTheOperatorsBetweenThem)
{
    EXPECT_EQ(readAll(GetParam().formula), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, FormulaReaderTest,
    testing::Values(
        // Plain numbers and each operator.
        ReadCase{"1", "1"}, ReadCase{"1+2", "1 + 2"}, ReadCase{"1-2", "1 - 2"},
        ReadCase{"1*2", "1 * 2"}, ReadCase{"12+345*6-7", "12 + 345 * 6 - 7"}, ReadCase{"007", "7"},
        // Signs: the last '+' or '-' before a number is its sign; '*' there
        // is no sign and changes none.
        ReadCase{"-1", "-1"}, ReadCase{"+1", "1"}, ReadCase{"--1", "-1"}, ReadCase{"-+1", "1"},
        ReadCase{"+-1", "-1"}, ReadCase{"-*1", "-1"}, ReadCase{"*1", "1"},
        // An operator counts only right after a number; what follows it up
        // to the next number is signs.
        ReadCase{"1+-2", "1 + -2"}, ReadCase{"1--2", "1 - -2"}, ReadCase{"1-+2", "1 - 2"},
        ReadCase{"-1*-2", "-1 * -2"}, ReadCase{"1*+-2", "1 * -2"}, ReadCase{"1**2", "1 * 2"},
        ReadCase{"1+*2", "1 + 2"}, ReadCase{"1*-*2", "1 * -2"},
        // Any other character is skipped, even inside a number.
        ReadCase{"(-1)*(-2)", "-1 * -2"}, ReadCase{"1)2", "12"}, ReadCase{"a1b+c2", "1 + 2"},
        ReadCase{"-x1", "-1"}, ReadCase{"1.5", "15"},
        // A trailing operator is kept with its number; no number, no item.
        ReadCase{"1+", "1 +"}, ReadCase{"1+-", "1 +"}, ReadCase{"", ""}, ReadCase{"+-*", ""},
        ReadCase{"abc", ""},
        // Numbers beyond 64 bits are kept as typed, as are the longest
        // that fit and the first beyond them, whole or split, with leading
        // zeros or without.
        ReadCase{"99999999999999999999+-1", "99999999999999999999 + -1"}, ReadCase{"-0", "0"},
        ReadCase{"999999999999999999*-9999999999999999999",
                 "999999999999999999 * -9999999999999999999"},
        ReadCase{"-9223372036854775808+9223372036854775807",
                 "-9223372036854775808 + 9223372036854775807"},
        ReadCase{"0000000000000000000012", "12"},
        ReadCase{"-12345678901234567)89", "-1234567890123456789"}));

// Polynomials 1 to 4 of the store the evaluation cases use.
PolynomialStore storeOfFour()
{
    PolynomialStore store;
    storeAppend(store, Polynomial{{1, 1}});       // X+1
    storeAppend(store, Polynomial{{-1, 1}});
    storeAppend(store, Polynomial{{0, 0, 2}});    // 2X^2
    storeAppend(store, Polynomial{{2147483647}}); // the largest constant
    return store;
}

struct NameCase {
    std::string formula; // one number
    bool names;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.formula << '"'; }
};

class NamesStoredPolynomialTest : public testing::TestWithParam<NameCase> {};

// Either sign names the polynomial of its magnitude; 0 and numbers past the
// store name none.
TEST_P(NamesStoredPolynomialTest, TakesEitherSignUpToTheStoreSize)
{
    const PolynomialStore store = storeOfFour();
    FormulaReader reader(GetParam().formula);
    TypedNumber number;
    char joiner = '\0';
    ASSERT_TRUE(reader.next(number, joiner));
    EXPECT_EQ(namesStoredPolynomial(number, store), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NamesStoredPolynomialTest,
                         testing::Values(NameCase{"1", true}, NameCase{"4", true},
                                         NameCase{"-1", true}, NameCase{"-4", true},
                                         NameCase{"0", false}, NameCase{"-0", false},
                                         NameCase{"5", false}, NameCase{"-5", false},
                                         NameCase{"18446744073709551617", false},
                                         NameCase{"-9223372036854775808", false}));

struct EvaluationCase {
    std::string formula;
    std::string result; // printed; empty for zero
    friend void PrintTo(const EvaluationCase& c, std::ostream* os)
    {
        *os << '"' << c.formula << '"';
    }
};

class EvaluateFormulaTest : public testing::TestWithParam<EvaluationCase> {};

TEST_P(EvaluateFormulaTest, MultipliesFirstThenAddsFromTheLeft)
{
    const PolynomialStore store = storeOfFour();
    EXPECT_EQ(polynomialText(evaluateFormula(GetParam().formula, store)), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, EvaluateFormulaTest,
    testing::Values(
        // A lone number is a copy of its polynomial, with the sign applied.
        EvaluationCase{"1", "+X+1"}, EvaluationCase{"-1", "-X-1"}, EvaluationCase{"--1", "-X-1"},
        EvaluationCase{"1+2", "+2X"}, EvaluationCase{"1-2", "+2"}, EvaluationCase{"1-1", ""},
        EvaluationCase{"1*2", "+X^2-1"}, EvaluationCase{"-1*-2", "+X^2-1"},
        EvaluationCase{"-1*2", "-X^2+1"},
        // Products bind tighter than sums and differences.
        EvaluationCase{"1+2*3", "+2X^3-2X^2+X+1"}, EvaluationCase{"3*2+1", "+2X^3-2X^2+X+1"},
        EvaluationCase{"1*3+2*3", "+4X^3"},
        // Differences go from the left: 1-2-1 is (1-2)-1, not 1-(2-1).
        EvaluationCase{"1-2-1", "-X+1"}, EvaluationCase{"1-2*2", "-X^2+3X"},
        EvaluationCase{"-1-2*-1", "+X^2-X-2"}, EvaluationCase{"2*2*2", "+X^3-3X^2+3X-1"},
        // A trailing operator has nothing to join.
        EvaluationCase{"1+", "+X+1"}, EvaluationCase{"1*", "+X+1"},
        // Coefficients at the ends of the 32-bit range.
        EvaluationCase{"-4", "-2147483647"}, EvaluationCase{"-4-2", "-X-2147483646"}));

struct OverflowCase {
    std::string formula;
    friend void PrintTo(const OverflowCase& c, std::ostream* os) { *os << '"' << c.formula << '"'; }
};

class FormulaOverflowTest : public testing::TestWithParam<OverflowCase> {};

// A value on the way that leaves 32 bits is refused, even when the final
// value would fit again.
TEST_P(FormulaOverflowTest, ThrowsCoefficientOverflow)
{
    const PolynomialStore store = storeOfFour();
    EXPECT_THROW(evaluateFormula(GetParam().formula, store), CoefficientOverflow);
}

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaOverflowTest,
                         testing::Values(OverflowCase{"4+4"}, OverflowCase{"4*4"},
                                         OverflowCase{"-4-4-4"}, OverflowCase{"4+4-4"},
                                         OverflowCase{"1*4*3"}));

} // namespace
