#pragma once

#include "core/polynomial_store.h"
#include "shell/console.h"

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

// The help text: the heading and a line per command.
void printHelp(Console& console);
