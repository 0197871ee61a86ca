#pragma once

#include "core/polynomial_store.h"
#include "shell/commands.h"
#include "shell/console.h"

// Carries out the command's handler. A computation that cannot be done
// exactly (any ArithmeticError) ends the command with one message on a line
// of its own, and the session goes on with the store as before.
void runHandler(CommandHandler handler, Console& console, PolynomialStore& store);

// Writes the prompt ">", reads one command word and carries the command out.
// Returns false after "exit". Throws EndOfInput when the input ends and
// OutputFailed when the output can no longer be written. Ctrl-D at a
// terminal ends the input only at the prompt: inside a command it abandons
// the command as an interruption does.
//
// An interruption (Ctrl-C) abandons the command and what was typed ahead:
// the row the cursor is on is ended, then, unless the command word itself was
// being awaited, "Interrupted" is written on a line of its own. The store is
// as before, since results are only stored once complete.
//
// Running out of memory anywhere in the command (or while the line editor
// holds the command word) ends it with "Not enough memory" on a line of its
// own, written without fresh memory; the store is as before, for the same
// reason, and the session goes on with the input not read yet.
bool runOneCommand(Console& console, PolynomialStore& store);

// What becomes of the store when the session ends.
enum class StoreAtEnd {
    freed,        // a session within a longer run (tests, fuzzers)
    leftToSystem, // the process ends next and the system takes its memory back
};

// Runs a whole session: the help text, then commands at the ">" prompt until
// "exit" or the end of input. Returns the process exit status, always 1,
// also when there is too little memory to start ("Not enough memory").
int runCommandLoop(Console& console, StoreAtEnd atEnd = StoreAtEnd::freed);
