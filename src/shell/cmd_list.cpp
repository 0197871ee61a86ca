/*
 * Lists the store: a message for none, for one, or the count, then every polynomial.
 */
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/printing.h"

void cmdList(Console& console, PolynomialStore& store)
{
    if (store.count() == 0) {
        console.writeLine(message::kNoPolynomial);
        return;
    }
    if (store.count() == 1) {
        console.writeLine(message::kOnePolynomial);
    } else {
        // The count sits between two fixed texts, for example 3.
        console.write(message::kPolynomialCountBefore);
        console.writeNumber(store.count());
        console.writeLine(message::kPolynomialCountAfter);
    }
    listPolynomials(console, store);
}
