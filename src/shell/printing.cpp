#include "shell/printing.h"
#include "shell/messages.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// The longest int64 in decimal: a sign and 19 digits.
constexpr std::size_t kMaxDecimalLength = 20;
// The longest printed term: its sign, a magnitude, "X^" and a power.
constexpr std::size_t kMaxTermLength = 1 + kMaxDecimalLength + 2 + kMaxDecimalLength;

// Writes value in decimal at `at` (kMaxDecimalLength bytes free); returns the end.
char* writeDecimal(char* at, std::int64_t value)
{
    // Most coefficients and powers printed have one or two digits: no
    // conversion call needed.
    if (value >= 0 && value <= 9) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value >= 10 && value <= 99) {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
        return at + 2;
    }
    return std::to_chars(at, at + kMaxDecimalLength, value).ptr;
}

// Writes the term c*X^power ("+3X^2", "-X", "+5") at `at` (kMaxTermLength bytes
// free); returns the end. c is not zero.
char* writeTerm(char* at, std::int64_t c, int power)
{
    *at++ = c > 0 ? '+' : '-';
    const std::int64_t magnitude = c > 0 ? c : -c;
    if (magnitude != 1 || power == 0) {
        at = writeDecimal(at, magnitude);
    }
    if (power >= 1) {
        *at++ = 'X';
    }
    if (power >= 2) {
        *at++ = '^';
        at = writeDecimal(at, power);
    }
    return at;
}

// The printed form is made in pieces of at most kPieceLength bytes: printing
// needs no memory of its own, however long the polynomial, and costs far
// less than a call per character.
constexpr std::size_t kPieceLength = 8 * kMaxTermLength;

// Writes the terms from `power` down at `at` (kPieceLength bytes free), as many
// as surely fit; returns the end, and in `power` the power to go on from.
char* writePiece(char* at, const Polynomial& polynomial, int& power)
{
    char* const end = at + kPieceLength;
    for (; power >= 0; --power) {
        // Widened first: the magnitude of -2147483648 has no 32-bit form.
        const std::int64_t c = polynomial.coefficients()[static_cast<std::size_t>(power)];
        if (c == 0) {
            continue;
        }
        if (static_cast<std::size_t>(end - at) < kMaxTermLength) {
            break;
        }
        at = writeTerm(at, c, power);
    }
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

void printPolynomial(Console& console, const Polynomial& polynomial)
{
    // Straight into the console's output while it has room for a whole
    // piece; through a piece of our own where it has not.
    int power = polynomial.degree();
    while (power >= 0) {
        if (char* const space = console.outputSpace(kPieceLength)) {
            console.outputWritten(writePiece(space, polynomial, power));
        } else {
            char piece[kPieceLength];
            console.write(std::string_view(
                piece, static_cast<std::size_t>(writePiece(piece, polynomial, power) - piece)));
        }
    }
}

void listPolynomials(Console& console, const PolynomialStore& store)
{
    for (int i = 0; i < store.count(); ++i) {
        char number[kMaxDecimalLength];
        console.write(message::kListedBefore);
        console.write(std::string_view(
            number, static_cast<std::size_t>(writeDecimal(number, i + 1) - number)));
        console.write(message::kListedAfter);
        printPolynomial(console, storeAt(store, i));
        console.endLine();
    }
}
