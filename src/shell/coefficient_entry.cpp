/*
 * Runs the coefficient entry dialogue. It writes each entered coefficient into the caller's vector
 * at its power, until a word containing '=' is read. When a whole usual term is already buffered,
 * it is taken in one step while writing the same two prompts as the slow path.
 */
#include "shell/coefficient_entry.h"

#include "core/interruption.h"

#include "shell/messages.h"
#include "shell/reading.h"

#include <limits>

void enterCoefficients(Console& console, std::vector<std::int32_t>& coefficients)
{
    // The highest power accepted. An empty vector gives -1, so no power passes.
    const auto maxPower = static_cast<std::int64_t>(coefficients.size()) - 1;
    console.writeLine(message::kEntryStart);
    for (;;) {
        // The usual term, wholly buffered, in one look: the same prompts,
        // without a read of each item.
        const UsualTerm term = peekUsualTerm(console.buffered());
        // The fast path needs a complete term, a power in range and no pending interruption.
        // Anything else falls through to the word-by-word reads.
        if (term.length != 0 && static_cast<std::int64_t>(term.power) <= maxPower &&
            !interruptionRequested()) {
            console.startQuestion();
            console.write(message::kPowerPrompt);
            console.startQuestion();
            console.write(message::kCoefficientPrompt);
            console.advance(term.length);
            coefficients[term.power] = term.coefficient;
            continue;
        }
        console.startQuestion();
        console.write(message::kPowerPrompt);
        const Word word = readWord(console);
        if (word.hasEquals) {
            return;
        }
        const TypedNumber power = wordToNumber(word);
        // An out-of-range power gets a message, and no coefficient is asked for before the power
        // prompt comes again.
        if (!power.isWithin(0, maxPower)) {
            console.writeLine(message::kDegreeInvalid);
            continue;
        }
        // The bounds keep the value within int32, so the cast below cannot overflow.
        const std::int64_t coefficient = askNumberWithin(
            console, message::kCoefficientPrompt, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(), message::kCoefficientInvalid);
        coefficients[static_cast<std::size_t>(*power.value)] =
            static_cast<std::int32_t>(coefficient);
    }
}
