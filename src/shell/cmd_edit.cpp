/*
 * Runs the edit command. It asks for the number of a stored polynomial and shows it. The user then
 * changes a copy of its coefficients term by term. If every coefficient ends up zero, it offers to
 * delete the stored polynomial; otherwise it offers to replace it with the edited one. The store
 * changes only when the user answers yes.
 */
#include "shell/coefficient_entry.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/stored_number.h"

namespace {

// Shows the stored polynomial next to the edited one. Only on a yes is the edited polynomial moved
// into the same slot; on a no it is dropped.
void offerReplacement(Console& console, PolynomialStore& store, int index, Polynomial edited)
{
    // Printed straight to the console, as every polynomial: no text of
    // their length is built.
    if (askYesNoAbout(console, message::kReplaceQuestion, storeAt(store, index),
                      message::kReplaceWith, edited)) {
        storeReplaceAt(store, index, std::move(edited));
    } else {
        console.writeLine(message::kReplacingCancelled);
    }
}

void offerDeletion(Console& console, PolynomialStore& store, int index)
{
    if (askYesNoAbout(console, message::kEditDeleteQuestion, storeAt(store, index))) {
        storeRemoveAt(store, index);
        console.write(message::kEditDeletedBefore);
        // The index is zero-based and messages count from 1, so index 0 is reported as polynomial
        // 1.
        console.writeNumber(index + 1);
        console.writeLine(message::kEditDeletedAfter);
    } else {
        console.writeLine(message::kEditDeletionCancelled);
    }
}

} // namespace

void cmdEdit(Console& console, PolynomialStore& store)
{
    const auto index = askStoredIndex(console, store, message::kEditPrompt, message::kMissingBefore,
                                      message::kMissingAfter);
    // An empty result ends the command and leaves the store untouched.
    if (!index) {
        return;
    }
    const Polynomial& stored = storeAt(store, *index);
    console.write(message::kEditedBefore);
    console.writeNumber(*index + 1);
    console.write(message::kEditedAfter);
    printPolynomial(console, stored);
    console.endLine();

    // The user edits a copy: the stored polynomial stays as it was until confirmed.
    std::vector<std::int32_t> coefficients = stored.coefficients();
    // The copy keeps the stored size, so only existing powers can be edited: three coefficients
    // allow powers 0 to 2.
    enterCoefficients(console, coefficients);
    Polynomial edited{std::move(coefficients)};
    // A copy edited down to all zeros is offered as a deletion, not as a replacement.
    if (edited.isZero()) {
        offerDeletion(console, store, *index);
    } else {
        offerReplacement(console, store, *index, std::move(edited));
    }
}
