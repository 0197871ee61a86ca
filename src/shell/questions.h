#pragma once

#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/console.h"

#include <string_view>

// Writes leadIn and " ? (y)es/(n)o: " and reads one character: 'y' is yes,
// 'n' is no, anything else asks the whole question again.
bool askYesNo(Console& console, std::string_view leadIn);
// As askYesNo with leadIn followed by the printed polynomial.
bool askYesNoAbout(Console& console, std::string_view leadIn, const Polynomial& polynomial);
// As askYesNo with leadIn, the first polynomial, between and the second.
bool askYesNoAbout(Console& console, std::string_view leadIn, const Polynomial& first,
                   std::string_view between, const Polynomial& second);

// Asks "<leadIn><result> ? (y)es/(n)o: "; on yes appends the result and writes
// storedMessage with the new number. The result must not be zero.
void offerToStore(Console& console, PolynomialStore& store, std::string_view leadIn,
                  Polynomial result, std::string_view storedMessage);
