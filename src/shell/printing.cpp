#include "shell/printing.h"

#include <charconv>
#include <cstdint>

namespace {

void appendDecimal(std::string& out, std::int64_t value)
{
    // Most coefficients and powers printed are one digit: no conversion needed.
    if (value >= 0 && value <= 9) {
        out.push_back(static_cast<char>('0' + value));
        return;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

void appendPolynomial(std::string& out, const Polynomial& polynomial)
{
    for (int power = polynomial.degree(); power >= 0; --power) {
        // Widened first: the magnitude of -2147483648 has no 32-bit form.
        const std::int64_t c = polynomial.coefficients[static_cast<std::size_t>(power)];
        if (c == 0) {
            continue;
        }
        out.push_back(c > 0 ? '+' : '-');
        const std::int64_t magnitude = c > 0 ? c : -c;
        if (magnitude != 1 || power == 0) {
            appendDecimal(out, magnitude);
        }
        if (power >= 1) {
            out.push_back('X');
        }
        if (power >= 2) {
            out.push_back('^');
            appendDecimal(out, power);
        }
    }
}

std::string polynomialText(const Polynomial& polynomial)
{
    std::string text;
    appendPolynomial(text, polynomial);
    return text;
}

void printPolynomial(Console& console, const Polynomial& polynomial)
{
    console.writeAppended([&](std::string& out) { appendPolynomial(out, polynomial); });
}

void listPolynomials(Console& console, const PolynomialStore& store)
{
    for (int i = 0; i < store.count(); ++i) {
        console.writeAppended([&](std::string& out) {
            out += "Polinom ";
            appendDecimal(out, i + 1);
            out += ": ";
            appendPolynomial(out, storeAt(store, i));
            out += '\n';
        });
    }
}
