/*
 * Asks for a stored polynomial's number and shows that polynomial while asking to confirm. On a
 * yes it removes it and reports the number removed.
 */
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

void cmdDelete(Console& console, PolynomialStore& store)
{
    const auto index = askStoredIndex(console, store, message::kDeletePrompt,
                                      message::kMissingBefore, message::kMissingAfter);
    if (!index) {
        return;
    }
    // Declining leaves the store untouched.
    if (!askYesNoAbout(console, message::kDeleteQuestion, storeAt(store, *index))) {
        console.writeLine(message::kDeletionCancelled);
        return;
    }
    storeRemoveAt(store, *index);
    console.write(message::kDeletedBefore);
    // Reported one-based, while the store is indexed from zero.
    console.writeNumber(*index + 1);
    console.writeLine(message::kDeletedAfter);
}
