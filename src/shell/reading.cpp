#include "shell/reading.h"

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Every value of up to 18 decimal digits fits in 64 bits.
constexpr std::size_t kSafeDigits = 18;

void discardItem(Console& console)
{
    for (auto c = console.peek(); c && !isSeparator(*c); c = console.peek()) {
        console.advance();
    }
}

// A number whose digits went on beyond those kept: too large for any use, and
// shown with "..." after the kept digits.
TypedNumber markedIfCut(TypedNumber number, bool cut)
{
    if (cut) {
        number.text += "...";
    }
    return number;
}

} // namespace

TypedNumber makeTypedNumber(bool negative, std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string_view::npos ? std::string_view("0") : digits.substr(first);

    TypedNumber number;
    const bool isNegative = negative && significant != "0";
    if (isNegative) {
        number.text.push_back('-');
    }
    number.text.append(significant);
    if (significant.size() <= kSafeDigits) {
        std::int64_t magnitude = 0;
        for (const char d : significant) {
            magnitude = magnitude * 10 + (d - '0');
        }
        number.value = isNegative ? -magnitude : magnitude;
    }
    return number;
}

Word readWord(Console& console)
{
    skipToItem(console);
    Word word;
    for (auto c = console.peek(); c && !isSeparator(*c); c = console.peek()) {
        if (word.text.size() < kWordRoom) {
            word.text.push_back(static_cast<char>(*c));
        } else if (word.length == kWordRoom) {
            word.cutInDigits = isDigit(*c) && isDigit(static_cast<unsigned char>(word.text.back()));
        }
        word.hasEquals = word.hasEquals || *c == '=';
        ++word.length;
        console.advance();
    }
    return word;
}

std::optional<TypedNumber> readNumber(Console& console)
{
    const unsigned char first = skipToItem(console);
    const bool negative = first == '-';
    if (first == '+' || first == '-') {
        console.advance();
    }
    auto c = console.peek();
    if (!c || !isDigit(*c)) {
        discardItem(console);
        return std::nullopt;
    }
    std::string digits;
    bool cut = false;
    for (; c && isDigit(*c); c = console.peek()) {
        // Leading zeros are dropped as they come, so a long run of them costs no memory.
        const bool leadingZero = digits.empty() && *c == '0';
        if (!leadingZero) {
            cut = cut || digits.size() == kWordRoom;
            if (!cut) {
                digits.push_back(static_cast<char>(*c));
            }
        }
        console.advance();
    }
    return markedIfCut(makeTypedNumber(negative, digits), cut);
}

char readAnswer(Console& console)
{
    const unsigned char answer = skipToItem(console);
    console.advance();
    return static_cast<char>(answer);
}

TypedNumber wordToNumber(const Word& word)
{
    std::string_view rest = word.text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(static_cast<unsigned char>(rest[digits]))) {
        ++digits;
    }
    if (digits == 0) {
        return makeTypedNumber(false, "0");
    }
    return markedIfCut(makeTypedNumber(negative, rest.substr(0, digits)),
                       digits == rest.size() && word.cutInDigits);
}

TypedNumber askNumber(Console& console, std::string_view prompt)
{
    for (;;) {
        console.write(prompt);
        if (auto number = readNumber(console)) {
            return std::move(*number);
        }
        console.writeLine("The number is invalid");
    }
}

std::int64_t askNumberWithin(Console& console, std::string_view prompt, std::int64_t low,
                             std::int64_t high, std::string_view complaint)
{
    for (;;) {
        const TypedNumber number = askNumber(console, prompt);
        if (number.isWithin(low, high)) {
            return *number.value;
        }
        console.writeLine(complaint);
    }
}
