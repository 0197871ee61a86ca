#include "shell/coefficient_entry.h"
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

#include <string>

namespace {

void offerReplacement(Console& console, PolynomialStore& store, int index, Polynomial edited)
{
    const std::string question = "Replace polynomial " + polynomialText(storeAt(store, index)) +
                                 " with " + polynomialText(edited);
    if (askYesNo(console, question)) {
        storeReplaceAt(store, index, std::move(edited));
    } else {
        console.writeLine("Replacing cancelled");
    }
}

void offerDeletion(Console& console, PolynomialStore& store, int index, const std::string& number)
{
    if (askYesNo(console, "Delte polynomial " + polynomialText(storeAt(store, index)))) {
        storeRemoveAt(store, index);
        console.writeLine("Polynomial " + number + " has been deleted");
    } else {
        console.writeLine("Deleteion cancelled");
    }
}

} // namespace

void cmdEdit(Console& console, PolynomialStore& store)
{
    const TypedNumber number = askNumber(console, "Number of edited polynomial: ");
    if (!number.isWithin(1, store.count())) {
        console.writeLine("The polynomial " + number.text + " doesn't exist.");
        return;
    }
    const int index = static_cast<int>(*number.value) - 1;
    console.writeLine("The polynomial " + number.text +
                      " is: " + polynomialText(storeAt(store, index)));

    // The user edits a copy: the stored polynomial stays as it was until confirmed.
    std::vector<std::int32_t> coefficients = storeAt(store, index).coefficients;
    enterCoefficients(console, coefficients);
    Polynomial edited = trimDegree(std::move(coefficients));
    if (edited.isZero()) {
        offerDeletion(console, store, index, number.text);
    } else {
        offerReplacement(console, store, index, std::move(edited));
    }
}
