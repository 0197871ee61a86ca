#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

#include <string>

void cmdDelete(Console& console, PolynomialStore& store)
{
    const TypedNumber number = askNumber(console, "Number of the deleted polynomial: ");
    if (!number.isWithin(1, store.count())) {
        console.writeLine("The polynomial " + number.text + " doesn't exist.");
        return;
    }
    const int index = static_cast<int>(*number.value) - 1;
    if (!askYesNo(console, "Delete polynomial " + polynomialText(storeAt(store, index)))) {
        console.writeLine("Deletion cancelled");
        return;
    }
    storeRemoveAt(store, index);
    console.writeLine("The polynomial " + number.text + " has been deleted");
}
