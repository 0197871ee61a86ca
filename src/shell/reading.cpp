#include "shell/reading.h"
#include "shell/messages.h"
#include "shell/tokenizer.h"

#include <algorithm>
#include <charconv>

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

std::size_t digitRun(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && isDigit(static_cast<unsigned char>(text[n]))) {
        ++n;
    }
    return n;
}

// Every value of up to 18 decimal digits fits in 64 bits.
constexpr std::size_t kSafeDigits = 18;

// The usual number, at a cost of a few instructions a digit: 1 to 18 digits
// without leading zeros, or a lone 0 (a power often typed). False, with
// number untouched, for any other.
bool takeShortNumber(TypedNumber& number, bool negative, std::string_view digits)
{
    if (digits.empty() || digits.size() > kSafeDigits ||
        (digits.front() == '0' && digits.size() > 1)) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (const char d : digits) {
        magnitude = magnitude * 10 + (d - '0');
    }
    number.value = negative ? -magnitude : magnitude;
    number.longText.clear();
    return true;
}

// The digits that text begins with, their value worked out on the way
// (beyond kSafeDigits it wraps, and is not used).
std::size_t scanDigits(std::string_view text, std::uint64_t& magnitude)
{
    std::size_t n = 0;
    magnitude = 0;
    while (n < text.size() && isDigit(static_cast<unsigned char>(text[n]))) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[n] - '0');
        ++n;
    }
    return n;
}

// Whether the first `digits` bytes of text make a number that
// takeShortNumber would take.
bool isShortNumber(std::string_view text, std::size_t digits)
{
    return digits > 0 && digits <= kSafeDigits && (text.front() != '0' || digits == 1);
}

void discardItem(Console& console)
{
    while (console.fill()) {
        const std::string_view input = console.buffered();
        const std::size_t length = itemRun(input);
        console.advance(length);
        if (length < input.size()) {
            return;
        }
    }
}

// Builds a number in place from its digits as they come, a run at a time
// (a run ends where the buffered input does): leading zeros are dropped, so
// a long run of them costs no memory, at most kKeptWordLength digits are kept, and
// the value is worked out on the way while it is sure to fit.
class DigitGatherer {
  public:
    DigitGatherer(TypedNumber& number, bool negative) : number_(number), negative_(negative)
    {
        number.longText.clear();
        number.value.reset();
        if (negative) {
            number.longText.push_back('-');
        }
    }

    void take(std::string_view digits)
    {
        if (significant_ == 0) {
            const std::size_t zeros = digits.find_first_not_of('0');
            digits.remove_prefix(zeros == std::string_view::npos ? digits.size() : zeros);
        }
        if (significant_ < kSafeDigits) {
            for (const char d : digits.substr(0, kSafeDigits - significant_)) {
                magnitude_ = magnitude_ * 10 + static_cast<std::uint64_t>(d - '0');
            }
        }
        if (significant_ < kKeptWordLength) {
            number_.longText.append(digits.substr(0, kKeptWordLength - significant_));
        }
        significant_ += digits.size();
    }

    // cut: the digits went on beyond those given to take(). A number cut
    // short is too large for any use and shown with "..." after the kept
    // digits, so that no message shows a different number as if typed.
    void finish(bool cut)
    {
        cut = cut || significant_ > kKeptWordLength;
        if (significant_ == 0) {
            // No digits but zeros: 0, unsigned.
            number_.value = 0;
            number_.longText.assign(cut ? 1 : 0, '0');
        } else if (significant_ <= kSafeDigits && !cut) {
            const auto magnitude = static_cast<std::int64_t>(magnitude_);
            number_.value = negative_ ? -magnitude : magnitude;
            number_.longText.clear();
        }
        if (cut) {
            number_.longText += message::kNumberCut;
        }
    }

  private:
    TypedNumber& number_;
    bool negative_;
    std::size_t significant_ = 0; // digits after the leading zeros
    std::uint64_t magnitude_ = 0; // of the first kSafeDigits of them
};

} // namespace

std::string TypedNumber::text() const
{
    if (!longText.empty() || !value) {
        return longText;
    }
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, *value).ptr);
}

void setTypedNumber(TypedNumber& number, bool negative, std::string_view digits)
{
    if (takeShortNumber(number, negative, digits)) {
        return;
    }
    DigitGatherer gatherer(number, negative);
    gatherer.take(digits);
    gatherer.finish(false);
}

namespace {

void keepPiece(Word& word, std::string& text, std::string_view piece)
{
    if (word.length <= kKeptWordLength) {
        const std::size_t kept = std::min(piece.size(), kKeptWordLength - word.length);
        text.append(piece.data(), kept);
        if (kept < piece.size()) {
            // The first byte dropped.
            word.cutInDigits = isDigit(static_cast<unsigned char>(piece[kept])) &&
                               isDigit(static_cast<unsigned char>(text.back()));
        }
    }
    word.hasEquals = word.hasEquals || piece.find('=') != std::string_view::npos;
    word.length += piece.size();
}

// The word that begins the buffered input, however many reads it spans.
[[gnu::noinline]] Word readWordAcrossReads(Console& console)
{
    Word word;
    std::string& text = console.wordBuffer();
    text.clear();
    for (;;) {
        const std::string_view input = console.buffered();
        const std::size_t length = itemRun(input);
        keepPiece(word, text, std::string_view(input.data(), length));
        console.advance(length);
        if (length < input.size() || !console.fill()) {
            word.text = text;
            return word;
        }
    }
}

} // namespace

Word readWord(Console& console)
{
    skipToItem(console);
    // The usual case: the whole word and the separator after it are buffered.
    const std::string_view input = console.buffered();
    bool hasEquals = false;
    std::size_t length = 0;
    for (; length < input.size(); ++length) {
        const auto c = static_cast<unsigned char>(input[length]);
        if (isSeparator(c)) {
            break;
        }
        hasEquals = hasEquals || c == '=';
    }
    if (length < input.size() && length <= kKeptWordLength) {
        console.advance(length);
        return Word{std::string_view(input.data(), length), length, hasEquals, false};
    }
    return readWordAcrossReads(console);
}

namespace {

// The number whose digits begin the buffered input, however many reads they
// span. Apart from the usual case, so that this one stays small.
[[gnu::noinline]] void gatherDigits(Console& console, TypedNumber& number, bool negative)
{
    DigitGatherer gatherer(number, negative);
    for (;;) {
        const std::string_view input = console.buffered();
        const std::size_t length = digitRun(input);
        gatherer.take(std::string_view(input.data(), length));
        console.advance(length);
        if (length < input.size() || !console.fill()) {
            break;
        }
    }
    gatherer.finish(false);
}

// readNumber into a given number (whatever it held), so that askNumber can
// hand back its number without moving it: moving a short string copies it.
bool readNumberInto(Console& console, TypedNumber& number)
{
    const unsigned char first = skipToItem(console);
    const bool negative = first == '-';
    if (first == '+' || first == '-') {
        console.advance(1);
        if (!console.fill()) {
            return false;
        }
    }
    const std::string_view input = console.buffered();
    if (!isDigit(static_cast<unsigned char>(input.front()))) {
        discardItem(console);
        return false;
    }
    // The usual case, digits and value in one pass: a short number without
    // leading zeros, followed by more buffered input.
    std::uint64_t magnitude = 0;
    const std::size_t length = scanDigits(input, magnitude);
    if (length < input.size() && isShortNumber(input, length)) {
        const auto value = static_cast<std::int64_t>(magnitude);
        number.value = negative ? -value : value;
        number.longText.clear();
        console.advance(length);
    } else {
        gatherDigits(console, number, negative);
    }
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
    console.advance(1);
    return static_cast<char>(answer);
}

namespace {

[[gnu::noinline]] void gatherWordDigits(TypedNumber& number, bool negative, std::string_view digits,
                                        bool cut)
{
    DigitGatherer gatherer(number, negative && !digits.empty());
    gatherer.take(digits);
    gatherer.finish(!digits.empty() && cut);
}

} // namespace

TypedNumber wordToNumber(const Word& word)
{
    std::string_view rest = word.text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        rest.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const std::size_t digits = scanDigits(rest, magnitude);
    // The digits were cut short when they run to the end of the kept text.
    const bool cut = digits == rest.size() && word.cutInDigits;
    TypedNumber number;
    if (!cut && isShortNumber(rest, digits)) {
        const auto value = static_cast<std::int64_t>(magnitude);
        number.value = negative ? -value : value;
    } else {
        gatherWordDigits(number, negative, std::string_view(rest.data(), digits), cut);
    }
    return number;
}

TypedNumber askNumber(Console& console, std::string_view prompt)
{
    TypedNumber number;
    for (;;) {
        console.startQuestion();
        console.write(prompt);
        if (readNumberInto(console, number)) {
            return number;
        }
        console.writeLine(message::kNumberInvalid);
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
