// The cursor's line and the prompt or question on it, which an empty line
// typed at a terminal shows again. Outside a terminal the screen counts as
// 80 columns by 24 rows.

#include "shell/cursor_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNone = CursorLine::kNoQuestion;

struct Piece {
    std::string text;
    std::size_t questionAt = kNone; // where in text a question begins
};

struct QuestionCase {
    std::string name;
    std::vector<Piece> written;
    std::string question;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
};

class CursorLineQuestionTest : public testing::TestWithParam<QuestionCase> {};

TEST_P(CursorLineQuestionTest, IsTheLastOneOnTheLine)
{
    CursorLine line;
    for (const Piece& piece : GetParam().written) {
        line.follow(piece.text, piece.questionAt);
    }
    EXPECT_EQ(line.question(), GetParam().question);
}

const std::string kStore = "Store result +X+1 ? (y)es/(n)o: ";

INSTANTIATE_TEST_SUITE_P(
    Lines, CursorLineQuestionTest,
    testing::Values(
        QuestionCase{"none", {{"Quotient: +X"}}, ""},
        QuestionCase{"prompt after text", {{"Result: >", 8}}, ">"},
        QuestionCase{
            "the later of two", {{"Number of the deleted polynomial: ", 0}, {kStore, 0}}, kStore},
        QuestionCase{"asked again on the line", {{kStore + kStore, kStore.size()}}, kStore},
        QuestionCase{
            "written out in pieces", {{"Store result +X", 0}, {"+1 ? (y)es/(n)o: "}}, kStore},
        QuestionCase{"ended by a line end", {{"Degree X: ", 0}, {"Coefficient: 5\n"}}, ""},
        QuestionCase{"begun after a line end", {{"Deletion cancelled\n>", 19}}, ">"},
        QuestionCase{"typed text after it stays", {{"Degree X: ", 0}, {"12"}}, "Degree X: 12"},
        QuestionCase{"begun at the end of the piece", {{"Result: ", 8}, {">"}}, ">"}));

// A question longer than the screen comes again as far as the screen shows it.
TEST(CursorLineTest, AQuestionBeyondTheScreenIsCutToItsRows)
{
    CursorLine line;
    const std::string question = std::string(3000, 'x') + " ? (y)es/(n)o: ";
    line.follow(question, 0);
    EXPECT_EQ(line.question(), line.screenRows());
    EXPECT_LT(line.question().size(), question.size());
    EXPECT_TRUE(std::string_view(question).ends_with(line.question()));
}

TEST(CursorLineTest, EndAndAssignCarryTheQuestion)
{
    CursorLine line;
    line.follow("Polynomial number: ", 0);
    CursorLine copy;
    copy.assign(line);
    EXPECT_EQ(copy.question(), "Polynomial number: ");
    line.end();
    EXPECT_EQ(line.question(), "");
    EXPECT_TRUE(line.atStart());
    EXPECT_EQ(copy.question(), "Polynomial number: ");
}

} // namespace
