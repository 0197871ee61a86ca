#pragma once

#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/console.h"

#include <string>

// The printed form: every nonzero term from the highest power down, each with
// its sign ("+3X^2-X+1"); magnitude 1 is left out before X. The zero
// polynomial is written as nothing at all.
void appendPolynomial(std::string& out, const Polynomial& polynomial);
std::string polynomialText(const Polynomial& polynomial);
// Writes through the console a few hundred bytes at a time and allocates
// nothing: over file descriptors, printing any polynomial or the whole store
// needs no memory beyond the console's fixed output buffer, so it cannot run
// out of memory and a listing is never cut short by it.
void printPolynomial(Console& console, const Polynomial& polynomial);

// One line "Polinom N: ..." per stored polynomial, in number order. Needs
// no memory, as printPolynomial.
void listPolynomials(Console& console, const PolynomialStore& store);
