#include "shell/command_loop.h"

#include "core/arithmetic_error.h"
#include "core/interruption.h"
#include "shell/commands.h"
#include "shell/printing.h"
#include "shell/reading.h"

#include <array>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, CommandCode>, 9> kCommandWords{{
    {"exit", CommandCode::Exit},
    {"help", CommandCode::Help},
    {"list", CommandCode::List},
    {"add", CommandCode::Add},
    {"del", CommandCode::Delete},
    {"edit", CommandCode::Edit},
    {"op", CommandCode::Formula},
    {"div", CommandCode::Divide},
    {"gcd", CommandCode::Gcd},
}};

constexpr std::string_view kHelpText =
    "This program can do operations with polynomials with integer values\n"
    "Command   Description\n"
    " help     show this menu\n"
    " list     list all polynomials\n"
    " add      add a polynomial\n"
    " del      delete a polynomials\n"
    " edit     edit a polynomials\n"
    " op       do operations with polynomials\n"
    " div      do integer division of two polynomials\n"
    " gcd      find greatest common divizor of some polynomials\n"
    " exit     exit\n";

using CommandHandler = void (*)(Console&, PolynomialStore&);

CommandHandler handlerFor(CommandCode code)
{
    switch (code) {
    case CommandCode::Add: return cmdAdd;
    case CommandCode::Delete: return cmdDelete;
    case CommandCode::Edit: return cmdEdit;
    case CommandCode::Formula: return cmdFormula;
    case CommandCode::Divide: return cmdDivide;
    case CommandCode::Gcd: return cmdGcd;
    default: return nullptr;
    }
}

// A command that cannot finish exactly ends with one message; since results
// are stored only once complete, the store is as it was before the command.
void runHandler(CommandHandler handler, Console& console, PolynomialStore& store)
{
    try {
        handler(console, store);
    } catch (const CoefficientOverflow&) {
        console.writeLine("Overflow: a coefficient does not fit in 32 bits");
    } catch (const DegreeOverflow&) {
        console.write("Overflow: the degree would exceed ");
        console.writeNumber(kMaxDegree);
        console.endLine();
    }
}

// Writes only into the console's reserved buffer, so it needs no fresh memory.
void reportNoMemory(Console& console)
{
    if (!console.atLineStart()) {
        console.endLine();
    }
    console.writeLine("Not enough memory");
}

enum class Abandoned { commandWord, command };

void abandon(Console& console, Abandoned what)
{
    // Cleared first: the messages below are output that looks at the flag.
    clearInterruption();
    console.discardInput();
    console.noteKeysOnScreen();
    if (!console.atLineStart()) {
        console.endLine();
    }
    if (what == Abandoned::command) {
        console.writeLine("Interrupted");
    }
}

void runCommand(CommandCode code, Console& console, PolynomialStore& store)
{
    switch (code) {
    case CommandCode::Invalid: console.writeLine("Invalid command"); break;
    case CommandCode::Help: printHelp(console); break;
    case CommandCode::List: cmdList(console, store); break;
    default: runHandler(handlerFor(code), console, store); break;
    }
}

} // namespace

std::vector<std::string_view> commandWords()
{
    std::vector<std::string_view> words;
    for (const auto& [text, code] : kCommandWords) {
        words.push_back(text);
    }
    return words;
}

CommandCode parseCommand(std::string_view word)
{
    // Every command word has 2 to 4 letters: longer and shorter words are
    // refused at once.
    if (word.size() < 2 || word.size() > 4) {
        return CommandCode::Invalid;
    }
    for (const auto& [text, code] : kCommandWords) {
        if (word == text) {
            return code;
        }
    }
    return CommandCode::Invalid;
}

void printHelp(Console& console)
{
    console.write(kHelpText);
}

void cmdList(Console& console, const PolynomialStore& store)
{
    if (store.count() == 0) {
        console.writeLine("There is no polynomial.");
        return;
    }
    if (store.count() == 1) {
        console.writeLine("There is 1 polynomial: ");
    } else {
        console.write("There are ");
        console.writeNumber(store.count());
        console.writeLine(" polynomials: ");
    }
    listPolynomials(console, store);
}

bool runOneCommand(Console& console, PolynomialStore& store)
{
    console.write('>');
    CommandCode code = CommandCode::Invalid;
    try {
        code = parseCommand(readWord(console).text);
    } catch (const Interrupted&) {
        abandon(console, Abandoned::commandWord);
        return true;
    } catch (const std::bad_alloc&) {
        // Holding a long word, or the line being edited, ran out: what
        // was not taken yet is read next.
        reportNoMemory(console);
        return true;
    }
    if (code == CommandCode::Exit) {
        return false;
    }
    try {
        runCommand(code, console, store);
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

int runCommandLoop(Console& console)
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
