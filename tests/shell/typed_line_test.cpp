#include "shell/typed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLimit = 16;

struct Typing {
    std::string_view name;
    std::string_view keys;
    TypedLine::Taken last; // what the last key did
    std::string_view text; // the text then
    std::string_view echo; // all that was echoed
};

// Each key in turn; the line is handed over at the last one at most.
TEST(TypedLineTest, EditsAndEchoesAsTheTerminalWould)
{
    using Taken = TypedLine::Taken;
    const std::vector<Typing> cases{
        {"a line and its end", "add 1\r", Taken::ready, "add 1\n", "add 1\n"},
        {"a line feed ends it too", "list\n", Taken::ready, "list\n", "list\n"},
        {"erase, by either key", "lsit\x7f\x7f\bist\r", Taken::ready, "list\n",
         "lsit\b \b\b \b\b \bist\n"},
        {"erase on an empty line", "\x7fop", Taken::more, "op", "op"},
        {"a control key shows as two columns", "a\x01\x7f", Taken::more, "a", "a^A\b \b\b \b"},
        {"a tab as one", "a\tb\x7f\x7f", Taken::more, "a", "a b\b \b\b \b"},
        {"a character of two bytes, erased whole", "x\xc3\xa9\x7f", Taken::more, "x",
         "x\xc3\xa9\b \b"},
        {"a word, with the blanks after it", "del 12  \x17", Taken::more, "del ",
         "del 12  \b \b\b \b\b \b\b \b"},
        {"the whole line", "gcd 1\x15list", Taken::more, "list",
         "gcd 1\b \b\b \b\b \b\b \b\b \blist"},
        {"end of input on an empty line", "\x04", Taken::inputEnd, "", ""},
        {"end of input after text hands the text over", "1 2\x04", Taken::ready, "1 2", "1 2"},
        {"a piece at the limit", "0123456789abcdef", Taken::ready, "0123456789abcdef",
         "0123456789abcdef"},
    };
    for (const Typing& typing : cases) {
        TypedLine line({}, kLimit);
        std::string echo;
        Taken taken = Taken::more;
        for (std::size_t i = 0; i < typing.keys.size(); ++i) {
            ASSERT_EQ(taken, Taken::more) << typing.name << ": handed over before key " << i;
            taken = line.take(static_cast<unsigned char>(typing.keys[i]), echo);
        }
        EXPECT_EQ(taken, typing.last) << typing.name;
        EXPECT_EQ(line.text(), typing.text) << typing.name;
        EXPECT_EQ(echo, typing.echo) << typing.name;
    }
}

// The terminal's own editing keys count, whatever they are.
TEST(TypedLineTest, TakesTheTerminalsKeys)
{
    TypedLine line({.erase = '#', .eraseWord = 'W', .eraseLine = '@', .endOfInput = 'D'}, kLimit);
    std::string echo;
    for (const char key : std::string_view("ab#c d W e@f")) {
        EXPECT_EQ(line.take(static_cast<unsigned char>(key), echo), TypedLine::Taken::more);
    }
    EXPECT_EQ(line.text(), "f");
    EXPECT_EQ(line.take('D', echo), TypedLine::Taken::ready);
    // Shown again whole (after a stop) as it was echoed.
    line.clear();
    std::string shown;
    for (const char key : std::string_view("x\ty\x02")) {
        line.take(static_cast<unsigned char>(key), shown);
    }
    std::string again;
    line.show(again);
    EXPECT_EQ(again, shown);
}

} // namespace
