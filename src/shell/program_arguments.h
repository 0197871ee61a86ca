#pragma once

#include <optional>
#include <span>

// The program's arguments, read before any dialogue. "--help" and
// "--version", wherever they stand, are answered on outputFd with a short
// usage (what the program does, where its manual page is) or the version,
// and then the program ends, with the status returned: 0, or 1 when the
// answer could not be written. Any other argument is ignored, and then
// nullopt is returned: the dialogue runs, the arguments changing
// nothing of it.
std::optional<int> answerProgramArguments(std::span<const char* const> arguments, int outputFd);
