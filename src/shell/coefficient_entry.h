#pragma once

#include "shell/console.h"

#include <cstdint>
#include <vector>

// The term-by-term entry dialogue shared by add and edit: asks for a power
// ("Degree X: ") and its coefficient until a word containing '=' is typed.
// Powers outside 0..coefficients.size()-1 are refused. Changes only the
// given coefficients.
void enterCoefficients(Console& console, std::vector<std::int32_t>& coefficients);
