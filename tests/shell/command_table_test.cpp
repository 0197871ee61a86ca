// The command table as the command reader sees it.

#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct WordCase {
    std::string word;
    std::string command; // the word of the row found; empty for none
    friend void PrintTo(const WordCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }
};

class ParseCommandTest : public testing::TestWithParam<WordCase> {};

TEST_P(ParseCommandTest, FindsOnlyWholeLowerCaseWords)
{
    const Command* command = parseCommand(GetParam().word);
    EXPECT_EQ(command ? std::string(command->word) : std::string(), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ParseCommandTest,
    testing::Values(WordCase{"help", "help"}, WordCase{"list", "list"}, WordCase{"add", "add"},
                    WordCase{"del", "del"}, WordCase{"edit", "edit"}, WordCase{"op", "op"},
                    WordCase{"div", "div"}, WordCase{"gcd", "gcd"}, WordCase{"exit", "exit"},
                    // Prefixes, extensions, case and neighbours match nothing.
                    WordCase{"", ""}, WordCase{"o", ""}, WordCase{"he", ""}, WordCase{"hel", ""},
                    WordCase{"helpx", ""}, WordCase{"Help", ""}, WordCase{"EXIT", ""},
                    WordCase{"ad", ""}, WordCase{"addd", ""}, WordCase{"delete", ""},
                    WordCase{"quit", ""}, WordCase{std::string("op\0", 3), ""},
                    WordCase{"help ", ""}));

// Only exit ends the session; every other command has its handler.
TEST(ParseCommandTest, OnlyExitHasNoHandler)
{
    for (const char* word : {"help", "list", "add", "del", "edit", "op", "div", "gcd"}) {
        const Command* command = parseCommand(word);
        ASSERT_NE(command, nullptr) << word;
        EXPECT_NE(command->handler, nullptr) << word;
    }
    ASSERT_NE(parseCommand("exit"), nullptr);
    EXPECT_EQ(parseCommand("exit")->handler, nullptr);
}

} // namespace
