#pragma once

#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/reading.h"

#include <optional>
#include <string_view>
#include <vector>

// A formula as typed: signed polynomial numbers joined by '+', '-' and '*'.
// operators[i] stands between numbers[i] and numbers[i + 1]; an operator
// after the last number is kept but never used.
struct Formula {
    std::vector<TypedNumber> numbers;
    std::vector<char> operators;
};

// 2 for a digit, 3 for '+', '-' and '*', 0 for any other character, which the
// tokenizer skips (even inside a number: "1)2" names polynomial 12).
int formulaCharClass(char c);

// Splits the text into numbers and operators. The last sign before a number
// is its sign; an operator counts only right after a number.
Formula tokenizeFormula(std::string_view text);

// The first number that names no stored polynomial, if any.
std::optional<TypedNumber> firstUnknownNumber(const Formula& formula, const PolynomialStore& store);

// The value of the formula, products binding tighter and sums and differences
// taken from left to right. Requires at least one number and every number to
// name a stored polynomial. Throws CoefficientOverflow or DegreeOverflow when
// a value formed on the way cannot be held exactly.
Polynomial evaluateFormula(const Formula& formula, const PolynomialStore& store);
