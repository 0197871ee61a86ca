/*
 * Runs whole sessions through runSession over a given input and checks how the output ends.
 * Parameterized cases stop the input at each prompt and question of the add, del, edit, op, div
 * and gcd dialogues, sometimes inside an item with nothing after it. Each expects the waiting
 * prompt followed by exactly one newline. kTwoStored stores two polynomials first, so commands
 * that pick a stored polynomial have something to pick.
 */
#include "shell/session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool endsWith(const std::string& text, const std::string& ending)
{
    // The size check comes first and short-circuits, so the unsigned subtraction never wraps
    // around for an ending longer than the text.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

struct EndCase {
    std::string input;
    std::string ending; // what the output must end with: the open prompt, then one end of line

    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class EndOfInputTest : public testing::TestWithParam<EndCase> {};

// Wherever the input ends, the run ends at once with one end of line after
// the prompt or question that was waiting, and never repeats it.
TEST_P(EndOfInputTest, EndsTheRunRightAfterTheWaitingPrompt)
{
    const std::string output = runSession(GetParam().input);
    // On failure, only the last 200 characters of the output are shown.
    EXPECT_TRUE(endsWith(output, GetParam().ending + "\n"))
        << output.substr(output.size() > 200 ? output.size() - 200 : 0);
}

// Polynomial 1 is +X+1, as the del question shows; "op 1+2" giving +2X agrees with polynomial 2
// being X-1.
const std::string kTwoStored = "add 1 1 1 0 1 = add 1 1 1 0 -1 = ";

// In "add 2 1 5" the coefficient ends at the end of input and the next degree is asked for. In
// "add 2 1 99999999999" the over-long coefficient leads back to "Coefficient: ".
INSTANTIATE_TEST_SUITE_P(
    EveryPromptAndQuestion, EndOfInputTest,
    testing::Values(
        EndCase{"", ">"}, EndCase{"list \n\n", ">"}, EndCase{"add", "Degree of polynomial: "},
        EndCase{"add abc", "Degree of polynomial: "}, EndCase{"add 2", "Degree X: "},
        EndCase{"add 2 1", "Coefficient: "}, EndCase{"add 2 1 x", "Coefficient: "},
        EndCase{kTwoStored + "del", "Number of the deleted polynomial: "},
        EndCase{kTwoStored + "del 1", "Delete polynomial +X+1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "del 1 q", "Delete polynomial +X+1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "edit", "Number of edited polynomial: "},
        EndCase{kTwoStored + "edit 1", "Degree X: "},
        EndCase{kTwoStored + "edit 1 0", "Coefficient: "},
        EndCase{kTwoStored + "edit 1 =", "Replace polynomial +X+1 with +X+1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "edit 1 0 0 1 0 =", "Delte polynomial +X+1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "op", "Formula : "},
        EndCase{kTwoStored + "op 1+2", "Store result +2X ? (y)es/(n)o: "},
        EndCase{kTwoStored + "div", "Divide polynomial number: "},
        EndCase{kTwoStored + "div 1", "With polynomial number: "},
        EndCase{kTwoStored + "div 1 2", "Store quotient +1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "div 1 2 n", "Store remainder +2 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "gcd", "Polynomial number: "},
        EndCase{kTwoStored + "gcd 1 2", "Polynomial number: "},
        EndCase{kTwoStored + "gcd 1 =", "Store gcd +X+1 ? (y)es/(n)o: "},
        // The input ends inside an item, with no separator after it.
        EndCase{"lis", ">"}, EndCase{std::string("add\0", 4), ">"},
        EndCase{"add 2 1 5", "Degree X: "}, EndCase{"add 2 1 99999999999", "Coefficient: "},
        EndCase{"add 2 1 5 =", ">"}, EndCase{kTwoStored + "del 1 y", ">"},
        EndCase{kTwoStored + "gcd 1 2=", "Store gcd +X+1 ? (y)es/(n)o: "},
        EndCase{kTwoStored + "op 1+2+", "Store result +2X ? (y)es/(n)o: "}));

TEST(SessionTest, ExitWritesNothingMore)
{
    // The second "list" must never run: the output ends at the prompt shown before "exit".
    const std::string output = runSession("list exit list");
    EXPECT_TRUE(endsWith(output, ">There is no polynomial.\n>")) << output;
}

} // namespace
