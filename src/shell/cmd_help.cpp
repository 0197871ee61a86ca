#include "shell/command_table.h"
#include "shell/messages.h"

#include <array>

namespace {

// The whole help text, put together once when the program is compiled: it
// starts every session, and is written with a single copy.
constexpr std::size_t helpTextLength()
{
    std::size_t length = message::kHelpHeading.size();
    for (const Command& command : kCommands) {
        length += 1 + message::kHelpWordColumns + command.description.size() + 1;
    }
    return length;
}

constexpr std::array<char, helpTextLength()> kHelpText = [] {
    std::array<char, helpTextLength()> text{};
    std::size_t at = 0;
    const auto append = [&](std::string_view piece) {
        for (const char c : piece) {
            text[at++] = c;
        }
    };
    append(message::kHelpHeading);
    for (const Command& command : kCommands) {
        append(" ");
        append(command.word);
        for (std::size_t pad = command.word.size(); pad < message::kHelpWordColumns; ++pad) {
            append(" ");
        }
        append(command.description);
        append("\n");
    }
    return text;
}();

// Every word fits its column with a blank to spare.
static_assert([] {
    for (const Command& command : kCommands) {
        if (command.word.size() >= message::kHelpWordColumns) {
            return false;
        }
    }
    return true;
}());

} // namespace

void printHelp(Console& console)
{
    console.write(std::string_view(kHelpText.data(), kHelpText.size()));
}

void cmdHelp(Console& console, PolynomialStore&)
{
    printHelp(console);
}
