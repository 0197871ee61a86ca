#include "shell/command_table.h"

namespace {

// Every command word has 2 to 4 letters: longer and shorter words are
// refused at once, without a look at the table.
constexpr std::size_t kShortestWord = 2;
constexpr std::size_t kLongestWord = 4;

static_assert([] {
    for (const Command& command : kCommands) {
        if (command.word.size() < kShortestWord || command.word.size() > kLongestWord) {
            return false;
        }
    }
    return true;
}());

} // namespace

const Command* parseCommand(std::string_view word)
{
    if (word.size() < kShortestWord || word.size() > kLongestWord) {
        return nullptr;
    }
    for (const Command& command : kCommands) {
        if (word == command.word) {
            return &command;
        }
    }
    return nullptr;
}
