#include "shell/coefficient_entry.h"
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

namespace {

void offerReplacement(Console& console, PolynomialStore& store, int index, Polynomial edited)
{
    // Printed straight to the console, as every polynomial: no text of
    // their length is built.
    if (askYesNoAbout(console, "Replace polynomial ", storeAt(store, index), " with ", edited)) {
        storeReplaceAt(store, index, std::move(edited));
    } else {
        console.writeLine("Replacing cancelled");
    }
}

void offerDeletion(Console& console, PolynomialStore& store, int index)
{
    if (askYesNoAbout(console, "Delte polynomial ", storeAt(store, index))) {
        storeRemoveAt(store, index);
        console.write("Polynomial ");
        console.writeNumber(index + 1);
        console.writeLine(" has been deleted");
    } else {
        console.writeLine("Deleteion cancelled");
    }
}

} // namespace

void cmdEdit(Console& console, PolynomialStore& store)
{
    const auto index = askStoredIndex(
        console, store, "Number of edited polynomial: ", "The polynomial ", " doesn't exist.");
    if (!index) {
        return;
    }
    const Polynomial& stored = storeAt(store, *index);
    console.write("The polynomial ");
    console.writeNumber(*index + 1);
    console.write(" is: ");
    printPolynomial(console, stored);
    console.endLine();

    // The user edits a copy: the stored polynomial stays as it was until confirmed.
    std::vector<std::int32_t> coefficients = stored.coefficients;
    enterCoefficients(console, coefficients);
    Polynomial edited = trimDegree(std::move(coefficients));
    if (edited.isZero()) {
        offerDeletion(console, store, *index);
    } else {
        offerReplacement(console, store, *index, std::move(edited));
    }
}
