#include "shell/stored_number.h"

#include "shell/reading.h"

std::optional<int> askStoredIndex(Console& console, const PolynomialStore& store,
                                  std::string_view prompt, std::string_view missingBefore,
                                  std::string_view missingAfter)
{
    const TypedNumber number = askNumber(console, prompt);
    if (!number.isWithin(1, store.count())) {
        console.write(missingBefore);
        console.write(number.text());
        console.writeLine(missingAfter);
        return std::nullopt;
    }
    return static_cast<int>(*number.value) - 1;
}
