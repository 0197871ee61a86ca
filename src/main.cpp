#include "shell/command_loop.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"
#include "shell/line_editor.h"

#include <csignal>
#include <new>
#include <unistd.h>

int main()
try {
    // A closed pipe must end the run through a failed write, with the usual
    // exit status, not kill the process with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Console console(STDIN_FILENO, STDOUT_FILENO);
    // A person at a terminal: Ctrl-C abandons a command instead of the run,
    // and lines are edited when the echo goes to the same terminal. Piped
    // input is read exactly as before.
    if (isatty(STDIN_FILENO)) {
        catchInterruptKey();
        const bool lineEditing = lineEditorAvailable() && isatty(STDOUT_FILENO);
        if (lineEditing) {
            startLineEditor(commandWords());
        }
        console.useTerminal(lineEditing);
    }
    return runCommandLoop(console);
} catch (const std::bad_alloc&) {
    // Not even the console's buffers could be had: the run ends with its
    // usual status, and quietly.
    return 1;
}
