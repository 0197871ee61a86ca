#include "shell/reading.h"
#include "shell/messages.h"
#include "shell/tokenizer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>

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

// Up to eight bytes of text as loadEightBytes gives them, zeros after its
// end. Within bounds however short the text: a few loads that overlap,
// where a byte at a time would cost a branch each.
std::uint64_t loadUpToEightBytes(std::string_view text)
{
    const char* const at = text.data();
    const std::size_t size = text.size();
    if (size >= sizeof(std::uint64_t)) {
        return loadEightBytes(at);
    }
    auto byte = [at](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
    if (size >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, at, sizeof first);
        std::memcpy(&last, at + size - 4, sizeof last);
        return first | std::uint64_t{last} << (8 * (size - 4));
    }
    if (size == 0) {
        return 0;
    }
    return byte(0) | byte(size / 2) << (8 * (size / 2)) | byte(size - 1) << (8 * (size - 1));
}

// The number of decimal digits that eight bytes begin with (8 when all are).
std::size_t leadingDigits(std::uint64_t bytes)
{
    // A digit's high half is 3, and stays 3 when 6 is added to it; every
    // other byte fails one of the two tests. (A carry out of a byte above
    // 0xF9 only disturbs the bytes after that one, which is no digit.)
    constexpr std::uint64_t kHighHalves = 0xF0 * kEachByte;
    constexpr std::uint64_t kDigitHalves = 0x30 * kEachByte;
    const std::uint64_t notDigits = ((bytes & kHighHalves) ^ kDigitHalves) |
                                    (((bytes + 6 * kEachByte) & kHighHalves) ^ kDigitHalves);
    return static_cast<std::size_t>(std::countr_zero(notDigits)) / 8;
}

// The value of the first `count` (1 to 8) of eight bytes, all decimal
// digits: the digits combined in pairs, fours and eights at once.
std::uint32_t valueOfDigits(std::uint64_t bytes, std::size_t count)
{
    // The digits moved to the end of the word, after zeros: an eight-digit
    // number with leading zeros. Only the bytes moved out could borrow.
    std::uint64_t digits = (bytes - '0' * kEachByte) << (8 * (sizeof bytes - count));
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
    return static_cast<std::uint32_t>(((digits & kPairs) * (100 + (1000000ULL << 32)) +
                                       ((digits >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
                                      32);
}

[[gnu::noinline]] void discardItem(Console& console)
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

// Where a number's digits come from, for readDigits: the digits of a text
// (a word, or a formula's number), which end where the text does...
class TextDigits {
  public:
    // cut: the text is the start of a longer one, and digits were dropped
    // where it ends. head: its first eight bytes as loadUpToEightBytes
    // gives them.
    TextDigits(std::string_view text, bool cut, std::uint64_t head)
        : text_(text), cut_(cut), head_(head)
    {
    }

    std::string_view text() const { return text_; }
    std::uint64_t head() const { return head_; }
    void take(std::size_t /*count*/) {}
    // Whether digits may follow the text's; if so, text() is what follows.
    static bool more() { return false; }
    // Whether digits that run to the end of the text end the number.
    bool endWithText() const { return !cut_; }
    bool cutWhereTextEnds() const { return cut_; }

  private:
    std::string_view text_;
    bool cut_;
    std::uint64_t head_;
};

// ... or the console's input, read after read.
class ConsoleDigits {
  public:
    explicit ConsoleDigits(Console& console) : console_(console) {}

    std::string_view text() const { return console_.buffered(); }
    std::uint64_t head() const { return loadUpToEightBytes(text()); }
    void take(std::size_t count) { console_.advance(count); }
    bool more() { return console_.fill(); }
    static bool endWithText() { return false; }
    static bool cutWhereTextEnds() { return false; }

  private:
    Console& console_;
};

// The number whose digits begin source.text(), beyond the usual ones:
// more than seven digits, leading zeros, or digits that may go on beyond
// the text. Gathered a run at a time.
template <typename Source>
[[gnu::noinline]] void readLongDigits(Source source, TypedNumber& number, bool negative)
{
    DigitGatherer gatherer(number, negative);
    std::string_view text = source.text();
    std::size_t length = digitRun(text);
    for (;;) {
        gatherer.take(text.substr(0, length));
        source.take(length);
        if (length < text.size() || !source.more()) {
            break;
        }
        text = source.text();
        length = digitRun(text);
    }
    gatherer.finish(length > 0 && length == text.size() && source.cutWhereTextEnds());
}

// The one reader of numbers: the number made of the sign given and the
// digits that begin source.text(), read in place of whatever `number` held
// (so that its room is reused); the digits are taken from the source.
// Inline in each reader, so that the usual number costs no call.
template <typename Source>
[[gnu::always_inline]] inline void readDigits(Source& source, TypedNumber& number, bool negative)
{
    // The usual number, at a cost of a few instructions and no branch per
    // digit: up to seven digits, without leading zeros or a lone 0 (a power
    // often typed), ending within the text or with it.
    const std::string_view text = source.text();
    const std::uint64_t head = source.head();
    const std::size_t length = leadingDigits(head);
    // One branch for all the conditions: lengths and leading zeros vary
    // from number to number.
    const bool endsText = source.endWithText();
    const bool usual = (length - 1 < sizeof head - 1) & ((length == 1) | ((head & 0xFF) != '0')) &
                       ((length < text.size()) | endsText);
    if (usual) {
        const std::int64_t magnitude = valueOfDigits(head, length);
        number.value = negative ? -magnitude : magnitude;
        number.longText.clear();
        source.take(length);
        return;
    }
    readLongDigits(source, number, negative);
}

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
    TextDigits source(digits, false, loadUpToEightBytes(digits));
    readDigits(source, number, negative);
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

struct WordRun {
    std::size_t length;
    bool hasEquals;
};

// The word that text begins with, up to a separator or the end of the text.
WordRun wordRun(std::string_view text)
{
    std::size_t n = 0;
    std::uint64_t equals = 0; // nonzero once an '=' is seen
    while (text.size() - n >= sizeof(std::uint64_t)) {
        const std::uint64_t bytes = loadEightBytes(text.data() + n);
        // Every separator is below '!', and an '=' is where bytes ^ '=' has a zero byte.
        const std::uint64_t low = bytesBelow(bytes, '!');
        const std::uint64_t equalsAt = bytesBelow(bytes ^ ('=' * kEachByte), 1);
        if (low == 0) {
            equals |= equalsAt;
            n += sizeof bytes;
            continue;
        }
        const int before = std::countr_zero(low) / 8; // bytes before the first low one
        equals |= equalsAt & ((std::uint64_t{1} << (8 * before)) - 1);
        n += static_cast<std::size_t>(before);
        if (isSeparator(static_cast<unsigned char>(text[n]))) {
            return {n, equals != 0};
        }
        ++n;
    }
    for (; n < text.size() && !isSeparator(static_cast<unsigned char>(text[n])); ++n) {
        equals |= static_cast<std::uint64_t>(text[n] == '=');
    }
    return {n, equals != 0};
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
            word.head = loadUpToEightBytes(text);
            return word;
        }
    }
}

} // namespace

// The word that begins the buffered input, when longer than seven bytes or
// not followed by eight bytes.
Word readLongWord(Console& console)
{
    // Usually the whole word and the separator after it are buffered.
    const std::string_view input = console.buffered();
    const WordRun run = wordRun(input);
    if (run.length < input.size() && run.length <= kKeptWordLength) {
        console.advance(run.length);
        const std::string_view text(input.data(), run.length);
        return Word{text, run.length, run.hasEquals, false, loadUpToEightBytes(text)};
    }
    return readWordAcrossReads(console);
}

namespace {

// readNumber into a given number (whatever it held), so that askNumber can
// hand back its number without moving it: moving a short string copies it.
[[gnu::always_inline]] inline bool readNumberInto(Console& console, TypedNumber& number)
{
    const unsigned char first = skipToItem(console);
    const bool negative = first == '-';
    // The sign taken without a branch, which random signs would mispredict
    // half the time.
    console.advance(static_cast<std::size_t>(negative || first == '+'));
    if (!console.fill()) {
        return false;
    }
    if (!isDigit(static_cast<unsigned char>(console.buffered().front()))) {
        discardItem(console);
        return false;
    }
    ConsoleDigits source(console);
    readDigits(source, number, negative);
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

TypedNumber wordToNumber(const Word& word)
{
    std::string_view rest = word.text;
    std::uint64_t head = word.head;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        rest.remove_prefix(1);
        // The byte after the eighth, if any, enters the head.
        head = rest.size() < sizeof head ? head >> 8 : loadEightBytes(rest.data());
    }
    // Digits that run to the end of the kept text were cut short there.
    TextDigits source(rest, word.cutInDigits, head);
    TypedNumber number;
    readDigits(source, number, negative);
    return number;
}

UsualTerm peekUsualTerm(std::string_view input)
{
    const char* at = input.data();
    const char* const end = at + input.size();
    auto skipSeparators = [&] {
        while (at < end && isSeparator(static_cast<unsigned char>(*at))) {
            ++at;
        }
    };
    // 1 to 7 digits at the start of bytes, without leading zeros or a lone
    // 0: their number, else 0.
    auto usualDigits = [](std::uint64_t bytes) {
        const std::size_t length = leadingDigits(bytes);
        const bool usual =
            (length - 1 < sizeof bytes - 1) & ((length == 1) | ((bytes & 0xFF) != '0'));
        return usual ? length : 0;
    };
    UsualTerm term;
    skipSeparators();
    // The power word and the separator after it lie in eight bytes, and the
    // coefficient's sign and digits and the byte after them in nine.
    if (end - at < 2 * static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
        return term;
    }
    const std::uint64_t powerBytes = loadEightBytes(at);
    const std::size_t powerLength = usualDigits(powerBytes);
    if (powerLength == 0 || !isSeparator(static_cast<unsigned char>(at[powerLength]))) {
        return term;
    }
    term.power = valueOfDigits(powerBytes, powerLength);
    at += powerLength;
    skipSeparators();
    if (end - at <= static_cast<std::ptrdiff_t>(sizeof(std::uint64_t))) {
        return term;
    }
    const bool negative = *at == '-';
    at += static_cast<std::size_t>(negative || *at == '+');
    const std::uint64_t bytes = loadEightBytes(at);
    const std::size_t length = usualDigits(bytes);
    if (length == 0) {
        return term;
    }
    const auto magnitude = static_cast<std::int32_t>(valueOfDigits(bytes, length));
    term.coefficient = negative ? -magnitude : magnitude;
    term.length = static_cast<std::size_t>(at + length - input.data());
    return term;
}

namespace {

// askNumber into a given number (whatever it held).
[[gnu::always_inline]] inline void askNumberInto(Console& console, std::string_view prompt,
                                                 TypedNumber& number)
{
    for (;;) {
        console.startQuestion();
        console.write(prompt);
        if (readNumberInto(console, number)) {
            return;
        }
        console.writeLine(message::kNumberInvalid);
    }
}

} // namespace

TypedNumber askNumber(Console& console, std::string_view prompt)
{
    TypedNumber number;
    askNumberInto(console, prompt, number);
    return number;
}

std::int64_t askNumberWithin(Console& console, std::string_view prompt, std::int64_t low,
                             std::int64_t high, std::string_view complaint)
{
    TypedNumber number;
    for (;;) {
        askNumberInto(console, prompt, number);
        if (number.isWithin(low, high)) {
            return *number.value;
        }
        console.writeLine(complaint);
    }
}
