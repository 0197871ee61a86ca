#include "shell/coefficient_entry.h"

#include "shell/reading.h"

#include <limits>

void enterCoefficients(Console& console, std::vector<std::int32_t>& coefficients)
{
    const auto maxPower = static_cast<std::int64_t>(coefficients.size()) - 1;
    console.writeLine("Enter = to finish when asked for degree");
    for (;;) {
        console.write("Degree X: ");
        const Word word = readWord(console);
        if (word.hasEquals) {
            return;
        }
        const TypedNumber power = wordToNumber(word);
        if (!power.isWithin(0, maxPower)) {
            console.writeLine("The degree is invalid");
            continue;
        }
        const std::int64_t coefficient =
            askNumberWithin(console, "Coefficient: ", std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max(),
                            "The coefficient must be between -2147483648 and 2147483647");
        coefficients[static_cast<std::size_t>(*power.value)] =
            static_cast<std::int32_t>(coefficient);
    }
}
