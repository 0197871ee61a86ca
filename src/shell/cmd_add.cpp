/*
 * Reads a degree and its coefficients from the console, and appends the polynomial to the store
 * unless it is zero.
 */
#include "shell/coefficient_entry.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/reading.h"

void cmdAdd(Console& console, PolynomialStore& store)
{
    const std::int64_t declaredDegree =
        askNumberWithin(console, message::kDegreePrompt, -1, kMaxDegree, message::kDegreeInvalid);
    // One entry per power up to the declared degree, so a degree of -1 leaves the vector empty.
    std::vector<std::int32_t> coefficients(static_cast<std::size_t>(declaredDegree + 1));
    enterCoefficients(console, coefficients);
    Polynomial polynomial = Polynomial{std::move(coefficients)};
    // All coefficients 0 stores nothing: a stored polynomial is never zero.
    if (!polynomial.isZero()) {
        storeAppend(store, std::move(polynomial));
    }
}
