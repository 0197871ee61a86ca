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
void markIfCut(TypedNumber& number, bool cut)
{
    if (cut) {
        number.text += "...";
    }
}

// Completes a number whose text holds a '-' (signLength 1) or not (0) and
// then its digits without leading zeros: no digits at all is 0, unsigned.
// Numbers are built in place this way, so their digits are copied only once.
void settleNumber(TypedNumber& number, std::size_t signLength)
{
    const std::string_view digits = std::string_view(number.text).substr(signLength);
    if (digits.empty()) {
        number.text.clear();
        number.text.push_back('0');
        number.value = 0;
        return;
    }
    if (digits.size() <= kSafeDigits) {
        std::int64_t magnitude = 0;
        for (const char d : digits) {
            magnitude = magnitude * 10 + (d - '0');
        }
        number.value = signLength > 0 ? -magnitude : magnitude;
    }
}

std::size_t startNumber(TypedNumber& number, bool negative)
{
    if (negative) {
        number.text.push_back('-');
    }
    return number.text.size();
}

} // namespace

TypedNumber makeTypedNumber(bool negative, std::string_view digits)
{
    TypedNumber number;
    const std::size_t signLength = startNumber(number, negative);
    const auto first = digits.find_first_not_of('0');
    if (first != std::string_view::npos) {
        number.text.append(digits.substr(first));
    }
    settleNumber(number, signLength);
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

namespace {

// readNumber into a given number (whatever it held), so that askNumber can
// hand back its number without moving it: moving a short string copies it.
bool readNumberInto(Console& console, TypedNumber& number)
{
    const unsigned char first = skipToItem(console);
    const bool negative = first == '-';
    if (first == '+' || first == '-') {
        console.advance();
    }
    auto c = console.peek();
    if (!c || !isDigit(*c)) {
        discardItem(console);
        return false;
    }
    std::string& text = number.text;
    text.clear();
    number.value.reset();
    const std::size_t signLength = startNumber(number, negative);
    bool cut = false;
    for (; c && isDigit(*c); c = console.peek()) {
        // Leading zeros are dropped as they come, so a long run of them costs no memory.
        const bool leadingZero = text.size() == signLength && *c == '0';
        if (!leadingZero) {
            cut = cut || text.size() - signLength == kWordRoom;
            if (!cut) {
                text.push_back(static_cast<char>(*c));
            }
        }
        console.advance();
    }
    settleNumber(number, signLength);
    markIfCut(number, cut);
    return true;
}

} // namespace

std::optional<TypedNumber> readNumber(Console& console)
{
    std::optional<TypedNumber> number(std::in_place);
    if (!readNumberInto(console, *number)) {
        number.reset();
    }
    return number;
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
    TypedNumber number = makeTypedNumber(negative, rest.substr(0, digits));
    markIfCut(number, digits == rest.size() && word.cutInDigits);
    return number;
}

TypedNumber askNumber(Console& console, std::string_view prompt)
{
    TypedNumber number;
    for (;;) {
        console.write(prompt);
        if (readNumberInto(console, number)) {
            return number;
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
