/*
 * Turns the short notation of test tables into polynomials and back, so that expected values can
 * be written as strings and failures print in the same form. wideCoefficients scans the text term
 * by term into 64-bit coefficients, P narrows them into a Polynomial, and notation prints from the
 * highest power down. PrintTo passes that text to GoogleTest.
 */
#pragma once

// Test tables write polynomials as people do: "6X^2+5X+1", "-X-1", "0".

#include "core/polynomial.h"

#include <cassert>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Coefficients, lowest power first, of a sum of terms c, cX or cX^k (c may be
// omitted, like k). Values may exceed 32 bits.
inline std::vector<std::int64_t> wideCoefficients(std::string_view text)
{
    std::vector<std::int64_t> values;
    std::size_t at = 0;
    // Reads a run of decimal digits at `at` and moves past it; with no digit there it leaves `at`
    // alone and returns `absent`, so an omitted coefficient or exponent counts as 1.
    const auto readNumber = [&](std::int64_t absent) {
        if (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
            return absent;
        }
        std::int64_t number = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            number = number * 10 + (text[at] - '0');
        }
        return number;
    };
    // One term per pass: an optional sign, a coefficient, then optionally X and ^k. "6X^2+5X+1"
    // gives 6 at power 2, 5 at power 1 and 1 at power 0, so {1, 5, 6}; "-X-1" gives {-1, -1}.
    while (at < text.size()) {
        std::int64_t sign = 1;
        if (text[at] == '+' || text[at] == '-') {
            sign = text[at++] == '-' ? -1 : 1;
        }
        const std::int64_t coefficient = readNumber(1);
        std::int64_t power = 0;
        if (at < text.size() && text[at] == 'X') {
            ++at;
            power = 1;
            if (at < text.size() && text[at] == '^') {
                ++at;
                power = readNumber(1);
            }
        }
        if (values.size() <= static_cast<std::size_t>(power)) {
            values.resize(static_cast<std::size_t>(power) + 1);
        }
        // Terms add into their power, so "X+X" gives {0, 2} and "X-X" leaves a zero.
        values[static_cast<std::size_t>(power)] += sign * coefficient;
    }
    // Trimming trailing zeros makes "0" and "X-X" both the empty vector, the zero polynomial.
    while (!values.empty() && values.back() == 0) {
        values.pop_back();
    }
    return values;
}

inline Polynomial P(std::string_view text)
{
    std::vector<std::int32_t> coefficients;
    for (const std::int64_t value : wideCoefficients(text)) {
        // The range check is an assert, so it only runs in builds without NDEBUG.
        assert(value >= INT32_MIN && value <= INT32_MAX);
        coefficients.push_back(static_cast<std::int32_t>(value));
    }
    return Polynomial{std::move(coefficients)};
}

inline std::string notation(std::span<const std::int64_t> coefficients)
{
    if (coefficients.empty()) {
        return "0";
    }
    std::string text;
    for (std::size_t power = coefficients.size(); power-- > 0;) {
        const std::int64_t c = coefficients[power];
        if (c == 0) {
            continue;
        }
        // A minus sign always goes before a negative term; a plus goes only between terms, never
        // at the start.
        text += c < 0 ? "-" : (text.empty() ? "" : "+");
        const std::uint64_t size =
            c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
        // A magnitude of 1 is left out except on the constant term: -1 at power 1 prints "-X", at
        // power 0 "-1".
        if (size != 1 || power == 0) {
            text += std::to_string(size);
        }
        if (power >= 1) {
            text += power == 1 ? "X" : "X^" + std::to_string(power);
        }
    }
    return text;
}

inline std::string notation(const Polynomial& p)
{
    // Widens to 64 bits so that the span overload does the printing for both forms.
    const std::vector<std::int64_t> wide(p.coefficients().begin(), p.coefficients().end());
    return notation(wide);
}

// Lets GoogleTest show polynomials in failure messages.
inline void PrintTo(const Polynomial& p, std::ostream* out)
{
    *out << notation(p);
}
