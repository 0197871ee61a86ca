#include "shell/command_loop.h"

#include "core/arithmetic_error.h"
#include "core/interruption.h"
#include "shell/command_table.h"
#include "shell/messages.h"
#include "shell/printing.h"
#include "shell/reading.h"

#include <new>
#include <optional>
#include <utility>

namespace {

// Writes only into the console's reserved buffer, so it needs no fresh memory.
void reportNoMemory(Console& console)
{
    if (!console.atLineStart()) {
        console.endLine();
    }
    console.writeLine(message::kNoMemory);
}

enum class Abandoned { commandWord, command };

void abandon(Console& console, Abandoned what)
{
    // Cleared first: the messages below are output that looks at the flag.
    clearInterruption();
    console.discardInput();
    if (!console.atLineStart()) {
        console.endLine();
    }
    if (what == Abandoned::command) {
        console.writeLine(message::kInterrupted);
    }
}

// Where a store left to the system stays reachable, so that a leak checker
// counts it as memory in use at exit, not as lost. Volatile: nothing reads
// it, and the compiler must not drop the write all the same.
PolynomialStore* volatile storeLeftToSystem = nullptr;

// Freeing a store of a hundred thousand polynomials one allocation at a time
// would be the slowest step of a long piped session (5% of a million small
// commands), for memory the system takes back at once when the process ends.
void leaveToSystem(PolynomialStore&& store) noexcept
{
    try {
        storeLeftToSystem = new PolynomialStore(std::move(store));
    } catch (const std::bad_alloc&) {
        // Then it is freed, as in a session within a longer run.
    }
}

} // namespace

// A command that cannot finish exactly ends with one message; since results
// are stored only once complete, the store is as it was before the command.
void runHandler(CommandHandler handler, Console& console, PolynomialStore& store)
{
    try {
        handler(console, store);
    } catch (const CoefficientOverflow&) {
        console.writeLine(message::kCoefficientOverflow);
    } catch (const DegreeOverflow&) {
        console.write(message::kDegreeOverflowBefore);
        console.writeNumber(kMaxDegree);
        console.endLine();
    } catch (const ArithmeticError&) {
        // A kind the shell has no words of its own for: the same for all of
        // them, so that none can end the program.
        console.writeLine(message::kArithmeticFailed);
    }
}

bool runOneCommand(Console& console, PolynomialStore& store)
{
    console.startQuestion(Console::Asking::commandWord);
    console.write(message::kCommandPrompt);
    const Command* command = nullptr;
    try {
        command = parseCommand(readWord(console).text);
    } catch (const Interrupted&) {
        abandon(console, Abandoned::commandWord);
        return true;
    } catch (const std::bad_alloc&) {
        // Holding a long word, or the line being edited, ran out: what
        // was not taken yet is read next.
        reportNoMemory(console);
        return true;
    }
    if (command != nullptr && command->handler == nullptr) {
        return false;
    }
    try {
        if (command == nullptr) {
            console.writeLine(message::kInvalidCommand);
        } else {
            runHandler(command->handler, console, store);
        }
    } catch (const Interrupted&) {
        abandon(console, Abandoned::command);
    } catch (const EndOfInput&) {
        // Ctrl-D at a terminal abandons the command as Ctrl-C does; only at
        // the prompt does it end the run.
        if (!console.resumeAfterEndOfTyping()) {
            throw;
        }
        abandon(console, Abandoned::command);
    } catch (const std::bad_alloc&) {
        // Whatever ran out (reading, computing, a question), the store is
        // as before: results are only stored once complete. The input the
        // command had not read yet is read next, as after any message.
        reportNoMemory(console);
    }
    return true;
}

int runCommandLoop(Console& console, StoreAtEnd atEnd)
{
    constexpr int kExitStatus = 1;
    try {
        std::optional<PolynomialStore> store;
        try {
            store.emplace();
        } catch (const std::bad_alloc&) {
            // Too little memory to start: said, and the run ends.
            reportNoMemory(console);
            console.flush();
            return kExitStatus;
        }
        printHelp(console);
        try {
            while (runOneCommand(console, *store)) {
            }
        } catch (const EndOfInput&) {
            console.endLine();
        }
        console.flush();
        if (atEnd == StoreAtEnd::leftToSystem) {
            leaveToSystem(std::move(*store));
        }
    } catch (const OutputFailed&) {
        // Nobody is reading any more: stop at once.
    } catch (const Interrupted&) {
        // Ctrl-C just as the run ends: it ends anyway. Output reports an
        // interruption only after writing out, so nothing is left unwritten.
    } catch (const std::bad_alloc&) {
        // Only where output is kept in memory (tests, fuzzers) can writing
        // itself run out: the run ends, as at the end of input.
    }
    return kExitStatus;
}
