/*
 * Writes the complaint line for a typed number that names no stored polynomial, showing the number
 * exactly as typed.
 */
#include "shell/stored_number.h"

void reportNoStoredNumber(Console& console, const TypedNumber& number,
                          std::string_view missingBefore, std::string_view missingAfter)
{
    console.write(missingBefore);
    console.write(number.text());
    console.writeLine(missingAfter);
}
