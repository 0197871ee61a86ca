/*
 * Handlers that take the console and store and do nothing.
 */
#include "shell/commands.h"

// Not yet implemented.
void cmdFormula(Console &, PolynomialStore &) {}
void cmdDivide(Console &, PolynomialStore &) {}
void cmdGcd(Console &, PolynomialStore &) {}
