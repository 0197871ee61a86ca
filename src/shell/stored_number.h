#pragma once

#include "core/polynomial_store.h"
#include "shell/console.h"
#include "shell/reading.h"

#include <optional>
#include <string_view>

// Writes missingBefore, the number as typed and missingAfter on one line.
void reportNoStoredNumber(Console& console, const TypedNumber& number,
                          std::string_view missingBefore, std::string_view missingAfter);

// Asks for the number of a stored polynomial and returns its 0-based index.
// When no stored polynomial has that number, writes missingBefore, the number
// as typed and missingAfter on one line, and returns nullopt. Inline, so that
// the index reaches the command in a register: returned from a call, the
// optional was written to memory in two parts and read back whole, which the
// processor cannot forward (a stall at every stored number asked for).
inline std::optional<int> askStoredIndex(Console& console, const PolynomialStore& store,
                                         std::string_view prompt, std::string_view missingBefore,
                                         std::string_view missingAfter)
{
    const TypedNumber number = askNumber(console, prompt);
    if (!number.isWithin(1, store.count())) {
        reportNoStoredNumber(console, number, missingBefore, missingAfter);
        return std::nullopt;
    }
    return static_cast<int>(*number.value) - 1;
}
