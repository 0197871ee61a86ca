/*
 * Checks the shell's input readers (readWord, readNumber, wordToNumber, readAnswer and
 * peekUsualTerm) against a Console built over a string or over an open file. After each item most
 * checks read the next word, which shows exactly how much input the reader consumed. Hand-picked
 * cases cover signs, leading zeros, unreadable items, numbers longer than the kept room or than 64
 * bits, and items cut across two buffered reads. Generated cases of every length around eight
 * bytes are compared with a reference worked out from the string itself.
 */
#include "shell/reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

struct NumberCase {
    std::string input;
    std::optional<std::string> number; // nullopt: the item is unreadable
    std::string left;                  // what the next readWord gets, "" at end of input
    // Lets googletest name a failing case by its quoted input instead of dumping the struct's
    // bytes.
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsSignAndDigitsAndLeavesTheRest)
{
    const NumberCase& c = GetParam();
    Console console(c.input);
    const auto number = readNumber(console);
    ASSERT_EQ(number.has_value(), c.number.has_value());
    if (number) {
        EXPECT_EQ(number->text(), *c.number);
    }
    // An empty `left` stands for end of input, so the next readWord must throw EndOfInput and not
    // return an empty word.
    if (c.left.empty()) {
        EXPECT_THROW(readWord(console), EndOfInput);
    } else {
        EXPECT_EQ(readWord(console).text, c.left);
    }
}

// Traced examples: "12abc" gives 12 and leaves "abc", because the number stops at the first
// non-digit even with no blank after it; "-0" gives "0", since zero loses its sign; "+-5 6" is
// unreadable and is skipped whole, so the next word is "6".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberTest,
    testing::Values(NumberCase{"12abc", "12", "abc"}, NumberCase{"  +7 x", "7", "x"},
                    NumberCase{"\n\t-3\r\nnext", "-3", "next"}, NumberCase{"-0", "0", ""},
                    NumberCase{"-0 5", "0", "5"}, NumberCase{"0007", "7", ""},
                    NumberCase{"000", "0", ""}, NumberCase{"99999999999", "99999999999", ""},
                    NumberCase{"-123456789012345678901234567890", "-123456789012345678901234567890",
                               ""},
                    NumberCase{"abc 5", std::nullopt, "5"}, NumberCase{"- 5", std::nullopt, "5"},
                    NumberCase{"+-5 6", std::nullopt, "6"}, NumberCase{"x12 6", std::nullopt, "6"},
                    NumberCase{"-", std::nullopt, ""}));

// The value must be exact for the 10-digit -2147483648 and absent for both 20 digits and the
// 19-digit largest int64.
TEST(ReadNumberTest, ValueIsExactOrAbsentBeyondSixtyFourBits)
{
    Console console("9223372036854775807 -2147483648 99999999999999999999");
    EXPECT_EQ(readNumber(console)->value, std::nullopt) << "19 digits are not promised to fit";
    EXPECT_EQ(readNumber(console)->value, -2147483648LL);
    EXPECT_EQ(readNumber(console)->value, std::nullopt);
}

// Only blanks before the end throws, so a caller can tell the end of input from an unreadable
// item, which comes back as nullopt.
TEST(ReadNumberTest, EndOfInputBeforeAnyItemThrows)
{
    Console console(" \n\t ");
    EXPECT_THROW(readNumber(console), EndOfInput);
}

struct WordNumberCase {
    std::string word;
    std::string number;
    friend void PrintTo(const WordNumberCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }
};

class WordToNumberTest : public testing::TestWithParam<WordNumberCase> {};

TEST_P(WordToNumberTest, TakesTheLeadingSignedDigits)
{
    Console console(GetParam().word);
    EXPECT_EQ(wordToNumber(readWord(console)).text(), GetParam().number);
}

// wordToNumber never fails: a word with no leading digits after its optional sign gives "0" ("x4",
// "-x", "-"), and digits stop at the first other byte ("4x" gives 4).
INSTANTIATE_TEST_SUITE_P(
    Cases, WordToNumberTest,
    testing::Values(WordNumberCase{"4x", "4"}, WordNumberCase{"-3", "-3"},
                    WordNumberCase{"x4", "0"}, WordNumberCase{"-0", "0"},
                    WordNumberCase{"+12", "12"}, WordNumberCase{"-x", "0"},
                    WordNumberCase{"-", "0"}, WordNumberCase{"007", "7"},
                    WordNumberCase{"-4294967297", "-4294967297"},
                    WordNumberCase{"999999999999999999=", "999999999999999999"},
                    WordNumberCase{"-99999999999999999999", "-99999999999999999999"}));

TEST(ReadWordTest, JudgesTheWholeWordButKeepsOnlyItsStart)
{
    // The word is kKeptWordLength + 100 bytes long with '=' at kKeptWordLength + 50: length counts
    // every byte, but text keeps only the first kKeptWordLength.
    std::string input(kKeptWordLength + 100, 'a');
    input[kKeptWordLength + 50] = '=';
    input += " next";
    Console console(input);
    const Word word = readWord(console);
    EXPECT_EQ(word.length, kKeptWordLength + 100);
    EXPECT_EQ(word.text.size(), kKeptWordLength);
    EXPECT_TRUE(word.hasEquals) << "an '=' beyond the kept part still counts";
    EXPECT_EQ(readWord(console).text, "next");
}

// Numbers longer than the room kept for them are never shown as a different
// number: the kept digits are followed by "...".
TEST(ReadNumberTest, DigitsBeyondTheRoomAreMarked)
{
    const std::string kept(kKeptWordLength, '7');
    // The first number has one digit more than the room, the second exactly fills it, and the
    // third has the same digits after three zeros.
    Console console("-" + kept + "7 " + kept + " 000" + kept);
    const auto cut = readNumber(console);
    EXPECT_EQ(cut->text(), "-" + kept + "...");
    EXPECT_EQ(cut->value, std::nullopt);
    EXPECT_EQ(readNumber(console)->text(), kept) << "exactly the room: nothing was dropped";
    EXPECT_EQ(readNumber(console)->text(), kept) << "leading zeros take no room";
}

TEST(WordToNumberTest, DigitsBeyondTheRoomAreMarked)
{
    const std::string kept(kKeptWordLength, '3');
    // Through a word the sign takes one byte of the kept text, so "-" followed by kKeptWordLength
    // + 1 digits keeps one digit fewer before the "...". The word that ends in 'x' has exactly the
    // room in digits, so nothing is marked.
    Console console(kept + "3 " + kept + "x " + "-" + kept.substr(1) + "33 " + kept);
    EXPECT_EQ(wordToNumber(readWord(console)).text(), kept + "...");
    EXPECT_EQ(wordToNumber(readWord(console)).text(), kept)
        << "the number ended where the room did";
    EXPECT_EQ(wordToNumber(readWord(console)).text(), "-" + kept.substr(1) + "...");
    EXPECT_EQ(wordToNumber(readWord(console)).text(), kept);
}

TEST(ReadAnswerTest, TakesOneCharacterAndLeavesTheRest)
{
    // Leading newline and blanks are skipped, then exactly one byte is taken, so "es" is left for
    // the next reader.
    Console console("\n  yes");
    EXPECT_EQ(readAnswer(console), 'y');
    EXPECT_EQ(readWord(console).text, "es");
}

} // namespace

// Items are read a buffered run at a time, so an item cut by the end of one
// read and continued by the next must come out exactly as if read whole.
class SplitAcrossReadsTest : public testing::TestWithParam<std::string> {
  protected:
    // A console reading a file whose first read ends `split` bytes into item.
    static Console* overFile(const std::string& item, std::size_t split, FILE*& file)
    {
        // The blanks pad the first chunk so that its end falls `split` bytes into the item; with
        // split 3, the first chunk holds the blanks and the item's first three bytes.
        const std::string input = std::string(Console::kReadChunk - split, ' ') + item + " next";
        file = std::tmpfile();
        // The file is written, flushed and rewound to its start before the Console reads it; any
        // failing step returns null, which the caller asserts against. The caller owns both the
        // Console and the file.
        if (file == nullptr || std::fwrite(input.data(), 1, input.size(), file) != input.size() ||
            std::fflush(file) != 0 || lseek(fileno(file), 0, SEEK_SET) != 0) {
            return nullptr;
        }
        return new Console(fileno(file), -1);
    }
};

TEST_P(SplitAcrossReadsTest, ReadsAsIfWhole)
{
    const std::string& item = GetParam();
    // The expected results come from Consoles over the whole string, where the item is never cut.
    Console whole(item + " next");
    const Word expectedWord = readWord(whole);
    Console wholeAgain(item + " next");
    const auto expectedNumber = readNumber(wholeAgain);
    const std::string expectedLeft(readWord(wholeAgain).text);
    // Every cut strictly inside the item is tried, from after its first byte to before its last.
    for (std::size_t split = 1; split < item.size(); ++split) {
        SCOPED_TRACE("split after " + std::to_string(split) + " bytes");
        FILE* file = nullptr;
        std::unique_ptr<Console> console(overFile(item, split, file));
        ASSERT_NE(console, nullptr);
        const Word word = readWord(*console);
        EXPECT_EQ(word.text, expectedWord.text);
        EXPECT_EQ(word.length, expectedWord.length);
        EXPECT_EQ(word.hasEquals, expectedWord.hasEquals);
        EXPECT_EQ(wordToNumber(word).text(), wordToNumber(expectedWord).text());
        EXPECT_EQ(readWord(*console).text, "next");
        std::fclose(file);

        // A fresh file and Console are needed because the word pass has already consumed the first
        // one.
        console.reset(overFile(item, split, file));
        ASSERT_NE(console, nullptr);
        const auto number = readNumber(*console);
        ASSERT_EQ(number.has_value(), expectedNumber.has_value());
        if (number) {
            EXPECT_EQ(number->text(), expectedNumber->text());
            EXPECT_EQ(number->value, expectedNumber->value);
        }
        EXPECT_EQ(readWord(*console).text, expectedLeft);
        std::fclose(file);
    }
}

// The last item is built with an explicit length so that its NUL byte stays inside it; it checks
// that NUL belongs to the word rather than ending it.
INSTANTIATE_TEST_SUITE_P(Items, SplitAcrossReadsTest,
                         testing::Values("-1234567890123456789012", "+0000000000000042x",
                                         "-2147483648", "123456789012345678",
                                         "10000000000000000000002", "ab=cd", "-x5", "000000",
                                         std::string("a\0b", 3)));

namespace {

// The text and value a signed run of digits stands for, worked out from the
// string: leading zeros dropped, no sign on zero, a value up to 18 digits.
std::pair<std::string, std::optional<std::int64_t>> referenceNumber(const std::string& sign,
                                                                    const std::string& digits)
{
    // All zeros, or no digits at all, give "0" with value 0 whatever the sign; for example, "-"
    // with "0042" gives "-42" and -42.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return {"0", 0};
    }
    const std::string significant = digits.substr(first);
    const std::string text = (sign == "-" ? "-" : "") + significant;
    // More than 18 significant digits get no value; 18 digits always fit in std::stoll's range.
    if (significant.size() > 18) {
        return {text, std::nullopt};
    }
    return {text, std::stoll(text)};
}

// Numbers of every length around the eight bytes the readers look at
// together, with and without sign, leading zeros and what may follow
// them, read from the console and as words: each as the reference says.
TEST(ReadNumberTest, EveryLengthAroundEightBytesAgreesWithTheReference)
{
    // A fixed seed makes every run generate the same digits.
    std::mt19937 random(3);
    for (std::size_t length = 1; length <= 20; ++length) {
        for (const std::string sign : {"", "+", "-"}) {
            for (const std::string after : {"", " 5", "x 5", "=", "7x"}) {
                std::string digits;
                for (std::size_t i = 0; i < length; ++i) {
                    digits += static_cast<char>('0' + random() % 10);
                }
                // The three forms give lengths from 1 to 21 digits, with and without a leading
                // zero.
                for (const std::string& typed : {digits, "0" + digits, "1" + digits}) {
                    // "7x" continues the digits: part of the number.
                    const std::string whole = after == "7x" ? typed + "7" : typed;
                    const auto [text, value] = referenceNumber(sign, whole);
                    std::string input = sign;
                    input += typed;
                    input += after;
                    SCOPED_TRACE(input);
                    Console console(input);
                    const auto number = readNumber(console);
                    ASSERT_TRUE(number.has_value());
                    EXPECT_EQ(number->text(), text);
                    EXPECT_EQ(number->value, value);
                    Console words(input);
                    const TypedNumber fromWord = wordToNumber(readWord(words));
                    EXPECT_EQ(fromWord.text(), text);
                    EXPECT_EQ(fromWord.value, value);
                }
            }
        }
    }
}

// Words of every length around eight bytes, '=' anywhere in them or just
// after, and bytes below the blank that do not separate.
TEST(ReadWordTest, EveryLengthAroundEightBytesIsJudgedWhole)
{
    // The middle byte becomes '\x01', a byte below the blank that must stay inside the word,
    // unless the '=' is placed there. For example, length 3 with '=' at 0 gives "=\x01w".
    for (std::size_t length = 1; length <= 18; ++length) {
        for (std::size_t equalsAt = 0; equalsAt <= length; ++equalsAt) {
            std::string word(length, 'w');
            if (equalsAt < length) {
                word[equalsAt] = '=';
            }
            word[length / 2] = equalsAt == length / 2 ? '=' : '\x01';
            SCOPED_TRACE(std::to_string(length) + " bytes, '=' at " + std::to_string(equalsAt));
            // When '=' is not in the word, it comes after a tab as its own word, so it must not be
            // counted into the word before it.
            Console console("\n " + word + (equalsAt == length ? "\t= next" : "\tnext"));
            const Word read = readWord(console);
            EXPECT_EQ(read.text, word);
            EXPECT_EQ(read.length, length);
            EXPECT_EQ(read.hasEquals, equalsAt < length);
            EXPECT_EQ(readWord(console).text, equalsAt == length ? "=" : "next");
        }
    }
}

} // namespace

// A power and a coefficient of every kind, separated in every way, with
// more input after them: peekUsualTerm takes the usual ones, and what it
// takes is what reading the word and the number takes; the others it leaves
// to them.
TEST(PeekUsualTermTest, TakesTheUsualTermAsTheItemReadersDo)
{
    const std::string powers[] = {"0",  "7",  "42", "1234567", "12345678", "00", "07",
                                  "+3", "-3", "5x", "5=",      "=",        "x"};
    const std::string coefficients[] = {"0",  "-0", "+7",  "9999999", "-1234567", "12345678",
                                        "05", "-",  "- 5", "x",       "3x",       "-42="};
    const std::string separators[] = {" ", "\n", "\t\r\n", "  \n "};
    for (const std::string& power : powers) {
        for (const std::string& coefficient : coefficients) {
            for (const std::string& between : separators) {
                for (const std::string& after :
                     {std::string(" 1 2 3 4 5 6 7 8 ="), std::string()}) {
                    std::string input = between;
                    input += power;
                    input += between;
                    input += coefficient;
                    input += after;
                    SCOPED_TRACE('"' + input + '"');
                    const UsualTerm term = peekUsualTerm(input);
                    // A usual power is 1 to 7 digits with no sign and no leading zero (except
                    // "0"). A usual coefficient has an optional sign and then 1 to 7 leading
                    // digits, with no leading zero unless it is a single digit. Bytes after those
                    // digits may follow, so "3x" and "-42=" are usual, but "05", "- 5" and
                    // "12345678" are not.
                    const bool usualPower =
                        power.size() <= 7 &&
                        power.find_first_not_of("0123456789") == std::string::npos &&
                        !power.empty() && (power == "0" || power[0] != '0');
                    const std::string magnitude =
                        coefficient.substr(coefficient[0] == '-' || coefficient[0] == '+' ? 1 : 0);
                    const std::size_t digits = magnitude.find_first_not_of("0123456789");
                    const std::size_t length =
                        digits == std::string::npos ? magnitude.size() : digits;
                    const bool usualCoefficient =
                        length >= 1 && length <= 7 && (length == 1 || magnitude[0] != '0');
                    // Nothing is taken when the input ends right after the coefficient; the
                    // readers are left to handle it.
                    EXPECT_EQ(term.length != 0, usualPower && usualCoefficient && !after.empty());
                    if (term.length == 0) {
                        continue;
                    }
                    Console console(input);
                    const Word word = readWord(console);
                    EXPECT_FALSE(word.hasEquals);
                    EXPECT_EQ(wordToNumber(word).value, term.power);
                    const auto number = readNumber(console);
                    ASSERT_TRUE(number.has_value());
                    EXPECT_EQ(number->value, term.coefficient);
                    // The length taken is what the two readers consumed. For example, " 7 3x 1 2
                    // ..." gives power 7 and coefficient 3, with length 4, so the 'x' is left.
                    EXPECT_EQ(input.size() - console.buffered().size(), term.length);
                }
            }
        }
    }
}
