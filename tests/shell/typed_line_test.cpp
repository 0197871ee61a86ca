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
        // The cursor keys, as terminals send them (ESC [ and ESC O forms).
        {"Left, then typed in the middle", "lst\x1b[D\x1b[Di", Taken::more, "list",
         "lst\b\bist\b\b"},
        {"Right", "ab\x1b[D\x1b[D\x1b[Cx", Taken::more, "axb", "ab\b\baxb\b"},
        {"Right at the end, Left at the start", "\x1b[D\x1b[Ca\x1b[C", Taken::more, "a", "a"},
        {"Home and End", "dd\x1b[Ha\x1b[Fx", Taken::more, "addx", "dd\b\badd\b\bddx"},
        {"Home and End, other forms", "bc\x1bOHa\x1bOFd\x1b[1~\x1b[4~e", Taken::more, "abcde",
         "bc\b\babc\b\bbcd\b\b\b\babcde"},
        {"Delete under the cursor", "list\x1b[H\x1b[3~", Taken::more, "ist",
         "list\b\b\b\bist \b\b\b\b"},
        {"Delete at the end", "ab\x1b[3~", Taken::more, "ab", "ab"},
        {"Backspace in the middle", "lisst\x1b[D\x1b[D\x7f", Taken::more, "list",
         "lisst\b\b\bst \b\b\b"},
        {"a word erased before the cursor", "add 12 3\x1b[D\x1b[D\x17", Taken::more, "add  3",
         "add 12 3\b\b\b\b 3  \b\b\b\b"},
        {"the line erased before the cursor", "gcd 1\x1b[D\x15", Taken::more, "1",
         "gcd 1\b\b\b\b\b1    \b\b\b\b\b"},
        {"Enter in the middle hands the whole line over", "list\x1b[H\r", Taken::ready, "list\n",
         "list\b\b\b\blist\n"},
        {"end of input in the middle too", "1 2\x1b[D\x04", Taken::ready, "1 2", "1 2\b2"},
        {"a character of two bytes, passed over whole", "x\xc3\xa9\x1b[Dy", Taken::more,
         "xy\xc3\xa9", "x\xc3\xa9\by\xc3\xa9\b"},
        {"and typed in the middle, echoed once whole", "ab\x1b[D\xc3\xa9", Taken::more,
         "a\xc3\xa9"
         "b",
         "ab\b\xc3\xa9"
         "b\b"},
        {"a control key after the cursor takes two columns", "a\x01\x1b[H\x1b[3~", Taken::more,
         "\x01", "a^A\b\b\b^A \b\b\b"},
        // Sequences that are no key of the line: dropped whole, never text.
        {"function keys, Alt with a key, a paste's mark", "a\x1b[15~\x1bOP\x1bx\x1b[200~b",
         Taken::more, "ab", "ab"},
        {"Escape twice, then a sequence", "a\x1b\x1b[Db", Taken::more, "ba", "a\bba\b"},
        {"a sequence with a modifier moves all the same", "ab\x1b[1;5Dc", Taken::more, "acb",
         "ab\bcb\b"},
        {"a control key ends a sequence and counts alone", "a\x1b[\r", Taken::ready, "a\n", "a\n"},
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

// Up and Down go through the lines handed over earlier, and back to the one
// being typed; blank lines and lines handed over in pieces are not kept.
TEST(TypedLineTest, UpAndDownBringBackEarlierLines)
{
    TypedLine line({}, kLimit);
    std::string echo;
    const auto type = [&](std::string_view keys) {
        echo.clear();
        TypedLine::Taken taken = TypedLine::Taken::more;
        for (const char key : keys) {
            taken = line.take(static_cast<unsigned char>(key), echo);
        }
        if (taken == TypedLine::Taken::ready) {
            line.clear();
        }
    };
    for (const std::string_view typed : {"add 1\r", "  \r", "list\r", "0123456789abcdef", "xy\r"}) {
        type(typed);
    }
    const std::string_view up = "\x1b[A";
    const std::string_view down = "\x1b[B";
    type("di");
    type(up);
    EXPECT_EQ(line.text(), "list");
    EXPECT_EQ(echo, "\b\blist");
    type(up);
    EXPECT_EQ(line.text(), "add 1");
    EXPECT_EQ(echo, "\b\b\b\badd 1");
    type(up); // the oldest line stays
    EXPECT_EQ(line.text(), "add 1");
    EXPECT_EQ(echo, "");
    type(down);
    EXPECT_EQ(line.text(), "list");
    EXPECT_EQ(echo, "\b\b\b\b\blist \b");
    // Back to the line being typed, as it was left.
    type(down);
    EXPECT_EQ(line.text(), "di");
    EXPECT_EQ(echo, "\b\b\b\bdi  \b\b");
    type(down);
    EXPECT_EQ(echo, "");
    // A line brought back is edited and handed over as typed.
    type(std::string(up) + "\x7f\x7f\x7f\x7fgcd 1\r");
    EXPECT_EQ(echo, "\b\blist\b \b\b \b\b \b\b \bgcd 1\n");
}

struct Completing {
    std::string_view name;
    std::string_view keys;
    TypedLine::Taken last;
    std::string_view text;
    std::string_view echo;
};

// Tab at the command prompt completes the line's first word from the command
// words; elsewhere it is a blank.
TEST(TypedLineTest, TabCompletesCommandWords)
{
    using Taken = TypedLine::Taken;
    const std::vector<Completing> cases{
        {"the only word that fits, and a blank", "li\t", Taken::more, "list ", "list "},
        {"after blanks too", "  g\t", Taken::more, "  gcd ", "  gcd "},
        {"what the words that fit share", "d\t", Taken::more, "d", "d"},
        {"twice: the words that fit, listed below", "e\t\t", Taken::listed, "e", "e\nedit  exit\n"},
        {"the common part first", "ex\t", Taken::more, "exit ", "exit "},
        {"in the middle of the line", "ad 1\x1b[H\x1b[C\x1b[C\t", Taken::more, "add  1",
         "ad 1\b\b\b\badd  1\b\b"},
        {"no word fits", "x\t\t", Taken::more, "x", "x"},
        {"not the first word", "add 1\t", Taken::more, "add 1", "add 1"},
    };
    for (const Completing& completing : cases) {
        TypedLine line({}, kLimit);
        line.complete(Completion::commandWords);
        std::string echo;
        Taken taken = Taken::more;
        for (const char key : completing.keys) {
            taken = line.take(static_cast<unsigned char>(key), echo);
        }
        EXPECT_EQ(taken, completing.last) << completing.name;
        EXPECT_EQ(line.text(), completing.text) << completing.name;
        EXPECT_EQ(echo, completing.echo) << completing.name;
    }
    // Elsewhere a tab is typed text, shown as one blank.
    TypedLine line({}, kLimit);
    std::string echo;
    for (const char key : std::string_view("li\t")) {
        line.take(static_cast<unsigned char>(key), echo);
    }
    EXPECT_EQ(line.text(), "li\t");
    EXPECT_EQ(echo, "li ");
}

// After Ctrl-C the cursor goes to the end of what was typed, which stays on
// the screen, and the next line starts empty.
TEST(TypedLineTest, AbandonedLineLeavesTheCursorAtItsEnd)
{
    TypedLine line({}, kLimit);
    std::string echo;
    for (const char key : std::string_view("list\x1b[D\x1b[D\x1b[")) {
        line.take(static_cast<unsigned char>(key), echo);
    }
    echo.clear();
    line.abandon(echo);
    EXPECT_EQ(echo, "st");
    EXPECT_EQ(line.text(), "");
    // The unfinished sequence went with the line.
    echo.clear();
    EXPECT_EQ(line.take('D', echo), TypedLine::Taken::more);
    EXPECT_EQ(line.text(), "D");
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
    // With the cursor in the line, it is put back there.
    line.take(0x1b, shown);
    line.take('[', shown);
    line.take('D', shown);
    again.clear();
    line.show(again);
    EXPECT_EQ(again, "x y^B\b\b");
}

} // namespace
