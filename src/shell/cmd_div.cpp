/*
 * Divides one stored polynomial by another, both picked by number. It writes the quotient and the
 * remainder, and offers to store each of them that is not zero. A missing number ends the command
 * before any division.
 */
#include "core/integer/integer_division.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

namespace {

// Writes the label and the polynomial on one line, with the zero message in place of a zero
// polynomial, which printPolynomial is never given here.
void writeResultLine(Console& console, std::string_view label, const Polynomial& polynomial)
{
    console.write(label);
    if (polynomial.isZero()) {
        console.write(message::kZero);
    } else {
        printPolynomial(console, polynomial);
    }
    console.endLine();
}

} // namespace

void cmdDivide(Console& console, PolynomialStore& store)
{
    const auto dividend =
        askStoredIndex(console, store, message::kDividendPrompt, message::kDivisionMissingBefore,
                       message::kDivisionMissingAfter);
    if (!dividend) {
        return;
    }
    const auto divisor =
        askStoredIndex(console, store, message::kDivisorPrompt, message::kDivisionMissingBefore,
                       message::kDivisionMissingAfter);
    if (!divisor) {
        return;
    }
    // Both references are read only before offerToStore gets the store.
    const Polynomial& a = storeAt(store, *dividend);
    const Polynomial& b = storeAt(store, *divisor);
    console.flushBeforeWork(a.coefficients().size() + b.coefficients().size());
    Division division = integerDivide(a, b);
    writeResultLine(console, message::kQuotient, division.quotient);
    writeResultLine(console, message::kRemainder, division.remainder);
    // Only nonzero parts are offered, since a stored polynomial is never zero.
    if (!division.quotient.isZero()) {
        offerToStore(console, store, message::kStoreQuotientQuestion, std::move(division.quotient),
                     message::kQuotientStored);
    }
    if (!division.remainder.isZero()) {
        offerToStore(console, store, message::kStoreRemainderQuestion,
                     std::move(division.remainder), message::kRemainderStored);
    }
}
