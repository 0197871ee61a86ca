/*
 * Removes one stored polynomial after the user confirms, with the prompts and replies written out
 * in place.
 */
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

#include <string>

void cmdDelete(Console& console, PolynomialStore& store)
{
    const auto index = askStoredIndex(
        console, store, "Number of the deleted polynomial: ", "The polynomial ", " doesn't exist.");
    if (!index) {
        return;
    }
    // Declining leaves the store untouched and says so.
    if (!askYesNoAbout(console, "Delete polynomial ", storeAt(store, *index))) {
        console.writeLine("Deletion cancelled");
        return;
    }
    storeRemoveAt(store, *index);
    console.write("The polynomial ");
    // The index counts from zero and the reported number from one.
    console.writeNumber(*index + 1);
    console.writeLine(" has been deleted");
}
