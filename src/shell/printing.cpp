#include "shell/printing.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// Room for any int64 in decimal: a sign and 19 digits.
constexpr std::size_t kDecimalRoom = 20;
// Room for one printed term: its sign, a magnitude, "X^" and a power.
constexpr std::size_t kTermRoom = 1 + kDecimalRoom + 2 + kDecimalRoom;

// Writes value in decimal at `at` (kDecimalRoom bytes free); returns the end.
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
    return std::to_chars(at, at + kDecimalRoom, value).ptr;
}

// Writes the term c*X^power ("+3X^2", "-X", "+5") at `at` (kTermRoom bytes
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

// Hands the printed form to `put` in pieces of at most kPieceRoom bytes,
// gathered in a small buffer: printing needs no memory of its own, however
// long the polynomial, and costs far less than a call per character.
constexpr std::size_t kPieceRoom = 8 * kTermRoom;

template <typename Put>
void printInPieces(const Polynomial& polynomial, Put&& put)
{
    char pending[kPieceRoom];
    char* at = pending;
    for (int power = polynomial.degree(); power >= 0; --power) {
        // Widened first: the magnitude of -2147483648 has no 32-bit form.
        const std::int64_t c = polynomial.coefficients[static_cast<std::size_t>(power)];
        if (c == 0) {
            continue;
        }
        if (static_cast<std::size_t>(pending + sizeof pending - at) < kTermRoom) {
            put(std::string_view(pending, static_cast<std::size_t>(at - pending)));
            at = pending;
        }
        at = writeTerm(at, c, power);
    }
    put(std::string_view(pending, static_cast<std::size_t>(at - pending)));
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
    printInPieces(polynomial, [&](std::string_view piece) { console.write(piece); });
}

void listPolynomials(Console& console, const PolynomialStore& store)
{
    for (int i = 0; i < store.count(); ++i) {
        char number[kDecimalRoom];
        console.write("Polinom ");
        console.write(std::string_view(number, static_cast<std::size_t>(writeDecimal(number, i + 1) - number)));
        console.write(": ");
        printPolynomial(console, storeAt(store, i));
        console.endLine();
    }
}
