#include "core/freed_memory.h"
#include "shell/command_loop.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_arguments.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <unistd.h>

namespace {

// Whether there is room for the console's buffers and more. Below that,
// even the reserve from which the runtime throws std::bad_alloc may be
// missing, so that running out would abort instead of being reported.
// Asked of malloc: the nothrow operator new itself throws on the way.
bool roomToStart()
{
    constexpr std::size_t kStartingRoom = std::size_t{1} << 18;
    void* room = std::malloc(kStartingRoom);
    std::free(room);
    return room != nullptr;
}

} // namespace

int main(int argc, char** argv)
try {
    // argv[0], the program's name, is no argument (and may be missing).
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    if (const auto status = answerProgramArguments(
            arguments.empty() ? arguments : arguments.subspan(1), STDOUT_FILENO)) {
        return *status;
    }
    if (!roomToStart()) {
        // Said with no memory of its own, if standard output takes it.
        constexpr std::string_view kNoMemory = message::kNoMemoryLine;
        [[maybe_unused]] const auto written =
            write(STDOUT_FILENO, kNoMemory.data(), kNoMemory.size());
        return 1;
    }
    keepFreedMemory();
    // A closed pipe must end the run through a failed write, with the usual
    // exit status, not kill the process with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Console console(STDIN_FILENO, STDOUT_FILENO);
    // What a finished command wrote is not held back while the next one
    // computes: killed then, the process has written it.
    console.flushWhileWorking();
    // A person at a terminal: Ctrl-C abandons a command instead of the run,
    // and lines are edited when the echo goes to the same terminal. Piped
    // input is read as it comes, unedited.
    if (isatty(STDIN_FILENO)) {
        catchInterruptKey();
        const bool lineEditing = lineEditorAvailable() && isatty(STDOUT_FILENO);
        if (lineEditing) {
            startLineEditor();
        }
        console.useTerminal(lineEditing);
    }
    return runCommandLoop(console, StoreAtEnd::leftToSystem);
} catch (const std::bad_alloc&) {
    // Not even the console's buffers could be had: the run ends with its
    // usual status, and quietly.
    return 1;
}
