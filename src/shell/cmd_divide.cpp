#include "core/integer_division.h"
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

namespace {

// The number of a stored polynomial, or nullopt after saying it does not exist.
std::optional<int> askPolynomialIndex(Console& console, const PolynomialStore& store,
                                      std::string_view prompt)
{
    const TypedNumber number = askNumber(console, prompt);
    if (!number.isWithin(1, store.count())) {
        console.writeLine("Polynomial nr " + number.text + " doesn't exist");
        return std::nullopt;
    }
    return static_cast<int>(*number.value) - 1;
}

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
    const auto dividend = askPolynomialIndex(console, store, "Divide polynomial number: ");
    if (!dividend) {
        return;
    }
    const auto divisor = askPolynomialIndex(console, store, "With polynomial number: ");
    if (!divisor) {
        return;
    }
    console.flushAtTerminal();
    Division division = integerDivide(storeAt(store, *dividend).coefficients,
                                      storeAt(store, *divisor).coefficients);
    writeResultLine(console, "Quotient: ", division.quotient);
    writeResultLine(console, "Remainder: ", division.remainder);
    if (!division.quotient.isZero()) {
        offerToStore(console, store, "Store quotient ", std::move(division.quotient),
                     "Quotient has been stored as polynomial ");
    }
    if (!division.remainder.isZero()) {
        offerToStore(console, store, "Store remainder ", std::move(division.remainder),
                     "Remainder has been stored as polynomial ");
    }
}
