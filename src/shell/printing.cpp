#include "shell/printing.h"
#include "shell/messages.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The bytes a decimal may touch: up to ten digits, written eight at a time.
constexpr std::size_t kDecimalRoom = 16;
// The bytes a term may touch: its sign, a magnitude, "X^" and a power.
constexpr std::size_t kTermRoom = 1 + kDecimalRoom + 2 + kDecimalRoom;

// The four decimal digits of each value below 10^4, leading zeros included,
// one a byte (0 to 9, not characters), the first digit in the lowest byte.
constexpr auto kFourDigits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) {
        table[value] =
            value / 1000 | (value / 100 % 10) << 8 | (value / 10 % 10) << 16 | (value % 10) << 24;
    }
    return table;
}();

// The eight decimal digits of value (below 10^8) as kFourDigits holds four:
// two lookups, where a digit at a time would cost a division each and a
// hard-to-predict branch on the number of digits.
std::uint64_t eightDigits(std::uint32_t value)
{
    const std::uint32_t high = value / 10000;
    return kFourDigits[high] | std::uint64_t{kFourDigits[value - high * 10000]} << 32;
}

constexpr std::uint64_t kZeroDigits = 0x3030303030303030ULL; // "00000000"

// Writes value in decimal at `at` (kDecimalRoom bytes free, some written
// beyond the digits); returns the end of the digits. A few instructions and
// no branch per digit: printing writes one or two numbers for each of up to
// a million terms. Set kSmallLookup where values below 10^4 and above it
// come in runs (powers, which fall term by term): one lookup then, where a
// branch on it would be mispredicted at random values (coefficients).
template <bool kSmallLookup>
[[gnu::always_inline]] inline char* writeDecimal(char* at, std::uint32_t value)
{
    constexpr std::uint32_t kEightDigits = 100000000;
    if (value >= kEightDigits) [[unlikely]] {
        const std::uint32_t high = value / kEightDigits; // 1 to 42
        value -= high * kEightDigits;
        if (high >= 10) {
            *at++ = static_cast<char>('0' + high / 10);
        }
        *at++ = static_cast<char>('0' + high % 10);
        const std::uint64_t digits = eightDigits(value) | kZeroDigits;
        std::memcpy(at, &digits, sizeof digits);
        return at + sizeof digits;
    }
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (kSmallLookup && value < 10000) {
        std::uint32_t digits = kFourDigits[value];
        const auto zeros = static_cast<unsigned>(std::countr_zero(digits | 1U << 24)) / 8;
        digits = (digits >> (8 * zeros)) | static_cast<std::uint32_t>(kZeroDigits);
        std::memcpy(at, &digits, sizeof digits);
        return at + sizeof digits - zeros;
    }
    std::uint64_t digits = eightDigits(value);
    // The leading zeros are the lowest zero bytes; a lone 0 keeps its digit
    // (the last byte counted as nonzero).
    const auto zeros = static_cast<unsigned>(std::countr_zero(digits | 1ULL << 56)) / 8;
    digits = (digits >> (8 * zeros)) | kZeroDigits;
    std::memcpy(at, &digits, sizeof digits);
    return at + sizeof digits - zeros;
}

// Writes the term c*X^power ("+3X^2", "-X", "+5") at `at` (kTermRoom bytes
// free); returns its end. c is not zero.
char* writeTerm(char* at, std::int32_t c, std::uint32_t power)
{
    // Sign and magnitude without a branch, which random signs would
    // mispredict half the time; the magnitude is the true one, also of
    // -2147483648. All ones for a negative c, else zero:
    const std::uint32_t negative = static_cast<std::uint32_t>(c >> 31);
    static_assert('-' - '+' == 2);
    *at++ = static_cast<char>('+' + (negative & 2U));
    const std::uint32_t magnitude = (static_cast<std::uint32_t>(c) ^ negative) - negative;
    if (magnitude != 1 || power == 0) {
        at = writeDecimal<false>(at, magnitude);
    }
    if (power == 0) {
        return at;
    }
    at[0] = 'X';
    at[1] = '^';
    if (power == 1) {
        return at + 1;
    }
    return writeDecimal<true>(at + 2, power);
}

// The printed form is made in pieces of at most kPieceLength bytes: printing
// needs no memory of its own, however long the polynomial, and costs far
// less than a call per term.
constexpr std::size_t kPieceLength = 64 * kTermRoom;

// Writes the terms from `power` down at `at` (kPieceLength bytes free), as many
// as surely fit; returns the end, and in `power` the power to go on from.
// Inline in each printer, so that power stays in a register.
[[gnu::always_inline]] inline char* writePiece(char* at, const Polynomial& polynomial, int& power)
{
    const std::int32_t* const coefficients = polynomial.coefficients().data();
    char* const last = at + kPieceLength - kTermRoom; // the last place a term surely fits
    int p = power;                                    // in a register, not behind the reference
    for (; p >= 0; --p) {
        const std::int32_t c = coefficients[p];
        if (c == 0) {
            continue;
        }
        if (at > last) {
            break;
        }
        at = writeTerm(at, c, static_cast<std::uint32_t>(p));
    }
    power = p;
    return at;
}

// Hands the printed form to `put` a piece at a time.
template <typename Put> void printInPieces(const Polynomial& polynomial, Put&& put)
{
    char piece[kPieceLength];
    int power = polynomial.degree();
    do {
        put(std::string_view(
            piece, static_cast<std::size_t>(writePiece(piece, polynomial, power) - piece)));
    } while (power >= 0);
}

} // namespace

void appendPolynomial(std::string& out, const Polynomial& polynomial)
{
    printInPieces(polynomial, [&](std::string_view piece) { out.append(piece); });
}

std::string polynomialText(const Polynomial& polynomial)
{
    std::string text;
    appendPolynomial(text, polynomial);
    return text;
}

namespace {

// A piece written through a piece of our own, where the console's output
// lacks the room for a whole one; returns the power to go on from. Apart,
// so that the usual printing keeps no piece on its stack.
[[gnu::noinline]] int printPieceThroughCopy(Console& console, const Polynomial& polynomial,
                                            int power)
{
    char piece[kPieceLength];
    console.write(std::string_view(
        piece, static_cast<std::size_t>(writePiece(piece, polynomial, power) - piece)));
    return power;
}

} // namespace

void printPolynomial(Console& console, const Polynomial& polynomial)
{
    // Straight into the console's output while it has room for a whole
    // piece.
    int power = polynomial.degree();
    while (power >= 0) {
        if (char* const space = console.outputSpace(kPieceLength)) {
            console.outputWritten(writePiece(space, polynomial, power));
        } else {
            power = printPieceThroughCopy(console, polynomial, power);
        }
    }
}

void listPolynomials(Console& console, const PolynomialStore& store)
{
    for (int i = 0; i < store.count(); ++i) {
        char number[kDecimalRoom];
        console.write(message::kListedBefore);
        console.write(std::string_view(
            number, static_cast<std::size_t>(
                        writeDecimal<true>(number, static_cast<std::uint32_t>(i) + 1) - number)));
        console.write(message::kListedAfter);
        printPolynomial(console, storeAt(store, i));
        console.endLine();
    }
}
