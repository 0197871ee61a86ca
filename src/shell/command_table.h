#pragma once

#include "shell/commands.h"

#include <array>
#include <string_view>

// A row of the command table.
struct Command {
    std::string_view word;        // typed at the prompt, whole and in lower case
    std::string_view description; // its line in the help text
    CommandHandler handler;       // nullptr for the one that ends the session
};

// The one table of commands: what is typed, its line in the help text, and
// what carries it out. Help, the command reader, the dispatcher and Tab
// completion all read it; a new command is a row here and its handler. The
// words and descriptions are interface text, fixed byte for byte as every
// text in messages.h: "divizor" and "a polynomials" are meant.
inline constexpr std::array<Command, 9> kCommands{{
    {"help", "show this menu", cmdHelp},
    {"list", "list all polynomials", cmdList},
    {"add", "add a polynomial", cmdAdd},
    {"del", "delete a polynomials", cmdDelete},
    {"edit", "edit a polynomials", cmdEdit},
    {"op", "do operations with polynomials", cmdFormula},
    {"div", "do integer division of two polynomials", cmdDivide},
    {"gcd", "find greatest common divizor of some polynomials", cmdGcd},
    {"exit", "exit", nullptr},
}};

// The row of the command table for a command word, or nullptr when none has
// it; only the whole word, in lower case, matches.
const Command* parseCommand(std::string_view word);
