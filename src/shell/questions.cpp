#include "shell/questions.h"

#include "shell/printing.h"
#include "shell/reading.h"

#include <string>

bool askYesNo(Console& console, std::string_view leadIn)
{
    for (;;) {
        console.write(leadIn);
        console.write(" ? (y)es/(n)o: ");
        const char answer = readAnswer(console);
        if (answer == 'y' || answer == 'n') {
            return answer == 'y';
        }
    }
}

void offerToStore(Console& console, PolynomialStore& store, std::string_view leadIn,
                  Polynomial result, std::string_view storedMessage)
{
    std::string question(leadIn);
    appendPolynomial(question, result);
    if (!askYesNo(console, question)) {
        return;
    }
    const int number = storeAppend(store, std::move(result));
    console.write(storedMessage);
    console.writeNumber(number);
    console.endLine();
}
