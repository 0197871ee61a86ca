/*
 * Asks yes/no questions on the console. Each public function hands askUntilAnswered a lambda that
 * writes its own lead-in: text, and printed polynomials where given. The loop writes the whole
 * question again, choices included, after any answer other than 'y' or 'n'. offerToStore builds on
 * this and appends the result to the store only on yes, then reports its new number.
 */
#include "shell/questions.h"
#include "shell/messages.h"

#include "shell/printing.h"
#include "shell/reading.h"

#include <string>

namespace {

// Writes the question (by writeLeadIn) and its choices until 'y' or 'n' is answered.
template <typename WriteLeadIn> bool askUntilAnswered(Console& console, WriteLeadIn writeLeadIn)
{
    for (;;) {
        console.startQuestion();
        writeLeadIn();
        console.write(message::kYesNoChoices);
        const char answer = readAnswer(console);
        // Only a lowercase 'y' or 'n' ends the loop, so 'Y' asks again.
        if (answer == 'y' || answer == 'n') {
            return answer == 'y';
        }
    }
}

} // namespace

bool askYesNo(Console& console, std::string_view leadIn)
{
    return askUntilAnswered(console, [&] { console.write(leadIn); });
}

bool askYesNoAbout(Console& console, std::string_view leadIn, const Polynomial& polynomial)
{
    return askUntilAnswered(console, [&] {
        console.write(leadIn);
        printPolynomial(console, polynomial);
    });
}

bool askYesNoAbout(Console& console, std::string_view leadIn, const Polynomial& first,
                   std::string_view between, const Polynomial& second)
{
    return askUntilAnswered(console, [&] {
        console.write(leadIn);
        printPolynomial(console, first);
        console.write(between);
        printPolynomial(console, second);
    });
}

void offerToStore(Console& console, PolynomialStore& store, std::string_view leadIn,
                  Polynomial result, std::string_view storedMessage)
{
    if (!askYesNoAbout(console, leadIn, result)) {
        return;
    }
    // The result is moved into the store only after a yes; on no it is dropped along with the
    // by-value argument.
    const int number = storeAppend(store, std::move(result));
    console.write(storedMessage);
    console.writeNumber(number);
    console.endLine();
}
