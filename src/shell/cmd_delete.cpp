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
    if (!askYesNo(console, "Delete polynomial " + polynomialText(storeAt(store, *index)))) {
        console.writeLine("Deletion cancelled");
        return;
    }
    storeRemoveAt(store, *index);
    console.writeLine("The polynomial " + std::to_string(*index + 1) + " has been deleted");
}
