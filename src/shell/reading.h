#pragma once

#include "shell/console.h"
#include "shell/tokenizer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Words are judged whole however long they are, but only this much of one is
// kept, so a gigabyte without a blank never has to be held in memory.
inline constexpr std::size_t kKeptWordLength = std::size_t{1} << 20;

// A word as read. Its text is valid until the next read from the console:
// a word already buffered is not copied, and one that spans reads is
// gathered in a buffer the console keeps (Console::wordBuffer()).
struct Word {
    std::string_view text;    // the first kKeptWordLength characters of the word
    std::size_t length = 0;   // the length of the whole word
    bool hasEquals = false;   // whether '=' occurs anywhere in the whole word
    bool cutInDigits = false; // whether text ends with a digit that a dropped digit follows
    // The first eight bytes of text, the first in the lowest byte, zeros
    // after its end: what the word begins with, at hand without a look at
    // each byte.
    std::uint64_t head = 0;
};

// An integer exactly as typed, whatever its number of digits (up to kKeptWordLength
// of them are kept; beyond that, its text ends in "..." so that no message
// shows a different number as if it had been typed).
struct TypedNumber {
    std::optional<std::int64_t> value; // absent when beyond the 64-bit range
    // The text when the value cannot give it (beyond the 64-bit range, or
    // cut), else empty: the usual number is read without building any text.
    std::string longText;

    // Decimal, '-' only when negative, no leading zeros.
    std::string text() const;

    bool isWithin(std::int64_t low, std::int64_t high) const
    {
        return value && low <= *value && *value <= high;
    }
};

// The number with the given sign and decimal digits (leading zeros allowed),
// made in place of whatever `number` held, so that its room is reused.
void setTypedNumber(TypedNumber& number, bool negative, std::string_view digits);

// The word that begins the buffered input, when not the usual one: longer
// than seven bytes, not followed by eight bytes, or spanning reads.
[[gnu::noinline]] Word readLongWord(Console& console);

// Skips separators and reads the next word. Throws EndOfInput if none comes.
// Inline, so that the usual word is read into the caller's registers.
inline Word readWord(Console& console)
{
    skipToItem(console);
    // The usual word, found in one look at eight bytes: at most seven bytes
    // and the separator after them.
    const std::string_view input = console.buffered();
    if (input.size() >= sizeof(std::uint64_t)) {
        const std::uint64_t bytes = loadEightBytes(input.data());
        const auto length = static_cast<std::size_t>(std::countr_zero(bytesBelow(bytes, '!'))) / 8;
        if (length < sizeof bytes && isSeparator(static_cast<unsigned char>(input[length]))) {
            const std::uint64_t inWord = (std::uint64_t{1} << (8 * length)) - 1;
            // An '=' is where bytes ^ '=' has a zero byte.
            const bool hasEquals = (bytesBelow(bytes ^ ('=' * kEachByte), 1) & inWord) != 0;
            console.advance(length);
            return Word{std::string_view(input.data(), length), length, hasEquals, false,
                        bytes & inWord};
        }
    }
    return readLongWord(console);
}

// Skips separators and reads an optional sign and the digits after it; the
// first character that cannot continue the number stays in the input. When
// the item does not begin with a sign directly followed by a digit, the whole
// item is discarded and nullopt returned. Throws EndOfInput.
std::optional<TypedNumber> readNumber(Console& console);

// Skips separators and takes the next single character. Throws EndOfInput.
char readAnswer(Console& console);

// The number a word begins with: an optional sign and digits, up to the first
// other character; 0 when the word does not begin so.
TypedNumber wordToNumber(const Word& word);

// A power and its coefficient as the entry dialogue reads them (a word, then
// a number), when the input begins with the usual pair and holds it whole:
// after separators, a power of 1 to 7 digits without leading zeros and a
// separator after it, separators, and a coefficient of an optional sign
// and 1 to 7 such digits. length is the bytes the pair takes up to the end
// of the coefficient's digits, 0 when the input does not begin so (then
// power and coefficient are unspecified); such input is read item by item.
struct UsualTerm {
    std::size_t length = 0;
    std::uint32_t power = 0;
    std::int32_t coefficient = 0;
};
UsualTerm peekUsualTerm(std::string_view input);

// Writes the prompt and reads a number, asking again after an unreadable one.
TypedNumber askNumber(Console& console, std::string_view prompt);

// As askNumber, and also asks again, after writing complaint, while the
// number lies outside low..high.
std::int64_t askNumberWithin(Console& console, std::string_view prompt, std::int64_t low,
                             std::int64_t high, std::string_view complaint);
