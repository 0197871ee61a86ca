/*
 * Divides one stored polynomial by another, both picked by number. It prints the quotient and the
 * remainder, and offers to store each one that is nonzero.
 */
#include "core/integer_division.h"
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

namespace {

// Writes the label and the polynomial on one line, with the character 0 standing for a zero
// polynomial instead of printing it.
void writeResultLine(Console& console, std::string_view label, const Polynomial& polynomial)
{
    console.write(label);
    if (polynomial.isZero()) {
        console.write('0');
    } else {
        printPolynomial(console, polynomial);
    }
    console.endLine();
}

} // namespace

void cmdDivide(Console& console, PolynomialStore& store)
{
    const auto dividend = askStoredIndex(
        console, store, "Divide polynomial number: ", "Polynomial nr ", " doesn't exist");
    if (!dividend) {
        return;
    }
    const auto divisor = askStoredIndex(
        console, store, "With polynomial number: ", "Polynomial nr ", " doesn't exist");
    if (!divisor) {
        return;
    }
    console.flushAtTerminal();
    // Divides the coefficient arrays of the two stored polynomials, and nothing stops the same
    // number being picked for both.
    Division division = integerDivide(storeAt(store, *dividend).coefficients,
                                      storeAt(store, *divisor).coefficients);
    writeResultLine(console, "Quotient: ", division.quotient);
    writeResultLine(console, "Remainder: ", division.remainder);
    // Zero parts are never offered, so only nonzero polynomials reach the store from here.
    if (!division.quotient.isZero()) {
        offerToStore(console, store, "Store quotient ", std::move(division.quotient),
                     "Quotient has been stored as polynomial ");
    }
    if (!division.remainder.isZero()) {
        offerToStore(console, store, "Store remainder ", std::move(division.remainder),
                     "Remainder has been stored as polynomial ");
    }
}
