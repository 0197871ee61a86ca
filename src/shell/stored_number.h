#pragma once

#include "core/polynomial_store.h"
#include "shell/console.h"

#include <optional>
#include <string_view>

// Asks for the number of a stored polynomial and returns its 0-based index.
// When no stored polynomial has that number, writes missingBefore, the number
// as typed and missingAfter on one line, and returns nullopt.
std::optional<int> askStoredIndex(Console& console, const PolynomialStore& store,
                                  std::string_view prompt, std::string_view missingBefore,
                                  std::string_view missingAfter);
