// What a command that fails in its arithmetic leaves behind.

#include "shell/command_loop.h"

#include "core/arithmetic_error.h"
#include "core/interruption.h"
#include "shell/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A failure of exact arithmetic the shell has no message of its own for.
struct UnforeseenArithmeticError : ArithmeticError {
    UnforeseenArithmeticError() : ArithmeticError("unforeseen") {}
};

template <typename Error> void writeThenThrow(Console& console, PolynomialStore&)
{
    console.write("Result: ");
    console.endLine();
    throw Error{};
}

struct FailureCase {
    std::string name;
    CommandHandler handler;
    std::string written; // the whole output of the command
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class RunHandlerTest : public testing::TestWithParam<FailureCase> {};

// Each kind of arithmetic failure ends the command with one line; a new kind
// gets the general one instead of ending the program.
TEST_P(RunHandlerTest, EndsTheCommandWithOneMessage)
{
    Console console("");
    PolynomialStore store;
    EXPECT_NO_THROW(runHandler(GetParam().handler, console, store));
    EXPECT_EQ(console.output(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RunHandlerTest,
    testing::Values(FailureCase{"CoefficientOverflow", writeThenThrow<CoefficientOverflow>,
                                "Result: \nOverflow: a coefficient does not fit in 32 bits\n"},
                    FailureCase{"DegreeOverflow", writeThenThrow<DegreeOverflow>,
                                "Result: \nOverflow: the degree would exceed 1000000\n"},
                    FailureCase{"AnyOtherArithmeticError",
                                writeThenThrow<UnforeseenArithmeticError>,
                                "Result: \nError: the result cannot be computed exactly\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// What is not arithmetic passes on to the command loop, which has its own
// answer for each (an interruption, the end of input, lack of memory).
TEST(RunHandlerTest, LeavesEverythingElseToTheCommandLoop)
{
    Console console("");
    PolynomialStore store;
    EXPECT_THROW(runHandler(writeThenThrow<Interrupted>, console, store), Interrupted);
    EXPECT_THROW(runHandler(writeThenThrow<EndOfInput>, console, store), EndOfInput);
    EXPECT_THROW(runHandler(writeThenThrow<std::bad_alloc>, console, store), std::bad_alloc);
    EXPECT_EQ(console.output(), "Result: \nResult: \nResult: \n");
}

} // namespace
