/*
 * Runs the formula command. It explains the syntax and reads the formula as one word, refusing
 * anything longer than 999 characters. It then checks that every number in the formula names a
 * stored polynomial. If all do, it evaluates the formula, shows the result and offers to store it,
 * unless the result is zero.
 */
#include "shell/commands.h"
#include "shell/formula.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

namespace {

constexpr std::size_t kMaxFormulaLength = 999;

constexpr std::string_view kExplanation =
    "The calculation formula must be in the form (S) N (O (S) N) ...\n"
    "Allowd operations are  - (difference), + (addition), * (multiplication)\n"
    "Examples: Polynomial 1 + Polynomial 2 will be the formula 1 +2\n"
    "         (-Polynomial 1) * (-Polynomial 2) will be the forumla -1*-2\n"
    "         (Polynomial 1+Polynomial 2)*(Polynomial 3) will be the formula 1*3+2*3\n";

} // namespace

void cmdFormula(Console& console, PolynomialStore& store)
{
    console.write(kExplanation);
    console.write("Formula : ");
    const Word word = readWord(console);
    // Refusing here means nothing is parsed at all: a 1000-character word ends the command.
    if (word.length > kMaxFormulaLength) {
        console.writeLine("The formula is too long (at most 999 characters)");
        return;
    }
    // Read once to check every number, once more to evaluate: the text is
    // short, and no list of its numbers is built.
    FormulaReader reader(word.text);
    TypedNumber number;
    char joiner = '\0';
    // A formula with no first number ends the command with no message.
    if (!reader.next(number, joiner)) {
        return;
    }
    // A do-while, because the first number is already read. The first number that names no stored
    // polynomial is reported as typed, and the command ends with nothing evaluated.
    do {
        if (!namesStoredPolynomial(number, store)) {
            console.write("The polynomial ");
            console.write(number.text());
            console.writeLine(" doesn't exst");
            return;
        }
    } while (reader.next(number, joiner));
    console.flushAtTerminal();
    // The evaluator parses the text again from the start; the reader above was only used for
    // checking.
    Polynomial result = evaluateFormula(word.text, store);
    console.write("Result: ");
    // A zero result prints nothing after the label and gets no offer to store it.
    if (result.isZero()) {
        // "Result: " stands alone and the prompt follows on the same line.
        return;
    }
    printPolynomial(console, result);
    console.endLine();
    offerToStore(console, store, "Store result ", std::move(result),
                 "The result has been stored as polynomial ");
}
