#pragma once

#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/reading.h"

#include <string>
#include <string_view>

// A formula as typed: signed polynomial numbers joined by '+', '-' and '*',
// read a number at a time straight from the text, so that no list of them
// is ever built. The last sign before a number is its sign; an operator
// counts only right after a number; any other character is skipped, even
// inside a number ("1)2" names polynomial 12).
class FormulaReader {
  public:
    explicit FormulaReader(std::string_view text) : text_(text) {}

    // Takes the next number and the operator right after it ('\0' when the
    // text ends first); false when no number is left.
    bool next(TypedNumber& number, char& joiner);

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::string digits_; // of a number split by other characters, kept for its room
};

// Whether the number (with either sign) names a stored polynomial.
bool namesStoredPolynomial(const TypedNumber& number, const PolynomialStore& store);
// The polynomial it names, without its sign. Requires namesStoredPolynomial.
const Polynomial& polynomialNamed(const TypedNumber& number, const PolynomialStore& store);

// The value of the formula, products binding tighter and sums and differences
// taken from left to right. Requires at least one number and every number to
// name a stored polynomial. Throws CoefficientOverflow or DegreeOverflow when
// a value formed on the way cannot be held exactly.
Polynomial evaluateFormula(std::string_view text, const PolynomialStore& store);
