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
    if (word.length > kMaxFormulaLength) {
        console.writeLine("The formula is too long (at most 999 characters)");
        return;
    }
    const Formula formula = tokenizeFormula(word.text);
    if (formula.numbers.empty()) {
        return;
    }
    if (const auto unknown = firstUnknownNumber(formula, store)) {
        console.write("The polynomial ");
        console.write(unknown->text());
        console.writeLine(" doesn't exst");
        return;
    }
    console.flushAtTerminal();
    Polynomial result = evaluateFormula(formula, store);
    console.write("Result: ");
    if (result.isZero()) {
        // "Result: " stands alone and the prompt follows on the same line.
        return;
    }
    printPolynomial(console, result);
    console.endLine();
    offerToStore(console, store, "Store result ", std::move(result),
                 "The result has been stored as polynomial ");
}
