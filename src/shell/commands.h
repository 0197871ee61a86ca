#pragma once

#include "core/polynomial_store.h"
#include "shell/console.h"

#include <string_view>

// The command handlers, one file each. Each runs its whole dialogue and
// returns to the prompt; a result is stored only once it is complete.
using CommandHandler = void (*)(Console& console, PolynomialStore& store);

void cmdHelp(Console& console, PolynomialStore& store);
void cmdList(Console& console, PolynomialStore& store);
void cmdAdd(Console& console, PolynomialStore& store);
void cmdDelete(Console& console, PolynomialStore& store);
void cmdEdit(Console& console, PolynomialStore& store);
void cmdFormula(Console& console, PolynomialStore& store);
void cmdDivide(Console& console, PolynomialStore& store);
void cmdGcd(Console& console, PolynomialStore& store);

// A row of the command table (message::kCommands).
struct Command {
    std::string_view word;        // typed at the prompt, whole and in lower case
    std::string_view description; // its line in the help text
    CommandHandler handler;       // nullptr for the one that ends the session
};

// The help text: the heading and a line per command.
void printHelp(Console& console);
