#include "shell/commands.h"
#include "shell/formula.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

namespace {

constexpr std::size_t kMaxFormulaLength = 999;

} // namespace

void cmdFormula(Console& console, PolynomialStore& store)
{
    console.write(message::kFormulaExplanation);
    console.startQuestion();
    console.write(message::kFormulaPrompt);
    const Word word = readWord(console);
    if (word.length > kMaxFormulaLength) {
        console.writeLine(message::kFormulaTooLong);
        return;
    }
    // Read once to check every number, once more to evaluate: the text is
    // short, and no list of its numbers is built.
    FormulaReader reader(word.text);
    TypedNumber number;
    char joiner = '\0';
    if (!reader.next(number, joiner)) {
        return;
    }
    std::size_t operandTerms = 0;
    do {
        if (!namesStoredPolynomial(number, store)) {
            console.write(message::kFormulaMissingBefore);
            console.write(number.text());
            console.writeLine(message::kFormulaMissingAfter);
            return;
        }
        operandTerms += polynomialNamed(number, store).coefficients().size();
    } while (reader.next(number, joiner));
    console.flushBeforeWork(operandTerms);
    Polynomial result = evaluateFormula(word.text, store);
    console.write(message::kResult);
    if (result.isZero()) {
        // message::kResult stands alone and the prompt follows on the same line.
        return;
    }
    printPolynomial(console, result);
    console.endLine();
    offerToStore(console, store, message::kStoreResultQuestion, std::move(result),
                 message::kResultStored);
}
