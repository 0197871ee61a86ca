/*
 * Feeds the given input through the command loop and returns everything the console wrote.
 */
#include "shell/session.h"

#include "shell/command_loop.h"
#include "shell/console.h"

std::string runSession(std::string_view input)
{
    Console console(input);
    runCommandLoop(console);
    return std::string(console.output());
}
