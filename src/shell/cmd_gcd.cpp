#include "core/integer/gcd.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/questions.h"
#include "shell/reading.h"

#include <array>
#include <span>

namespace {

constexpr std::size_t kMaxGcdPolynomials = 1000;

void writeGcdReport(Console& console, const PolynomialStore& store, std::span<const int> indices,
                    const Polynomial& gcd)
{
    console.writeLine(indices.size() == 1 ? message::kGcdOfOne : message::kGcdOfSeveral);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) {
            console.write(message::kGcdSeparator);
            console.endLine();
        }
        printPolynomial(console, storeAt(store, indices[i]));
    }
    console.endLine();
    console.write(message::kGcdIs);
    printPolynomial(console, gcd);
    console.endLine();
}

} // namespace

void cmdGcd(Console& console, PolynomialStore& store)
{
    console.writeLine(message::kGcdStart);
    // Room for every number the command can take, on the stack: no allocation.
    std::array<int, kMaxGcdPolynomials> named;
    std::size_t count = 0;
    // The gcd so far is the first polynomial itself until a second one folds
    // in, so a stored polynomial is copied only when it stays alone.
    const Polynomial* gcd = nullptr;
    Polynomial folded;
    for (;;) {
        console.startQuestion();
        console.write(message::kGcdPrompt);
        const Word word = readWord(console);
        if (word.hasEquals) {
            break;
        }
        const TypedNumber number = wordToNumber(word);
        if (!number.isWithin(1, store.count())) {
            console.write(message::kGcdMissingBefore);
            console.write(number.text());
            console.writeLine(message::kGcdMissingAfter);
            continue;
        }
        const int index = static_cast<int>(*number.value) - 1;
        const Polynomial& polynomial = storeAt(store, index);
        // A single polynomial is its own gcd, unchanged; later ones fold in at once.
        console.flushBeforeWork(polynomial.coefficients().size() +
                                (gcd ? gcd->coefficients().size() : 0));
        if (gcd) {
            folded = foldGcd(*gcd, polynomial);
            gcd = &folded;
        } else {
            gcd = &polynomial;
        }
        named[count++] = index;
        if (count == kMaxGcdPolynomials) {
            console.writeLine(message::kGcdTooMany);
            break;
        }
    }
    if (count == 0) {
        console.writeLine(message::kGcdNone);
        return;
    }
    writeGcdReport(console, store, std::span<const int>(named.data(), count), *gcd);
    Polynomial result = gcd == &folded ? std::move(folded) : Polynomial(*gcd);
    offerToStore(console, store, message::kStoreGcdQuestion, std::move(result),
                 message::kGcdStored);
}
