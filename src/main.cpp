#include "shell/command_loop.h"
#include "shell/console.h"

#include <csignal>
#include <unistd.h>

int main()
{
    // A closed pipe must end the run through a failed write, with the usual
    // exit status, not kill the process with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Console console(STDIN_FILENO, STDOUT_FILENO);
    return runCommandLoop(console);
}
