/*
 * Answers --help and --version before any dialogue. The first of them found among the arguments
 * chooses the text, so "--version --help" writes the version. That text is written whole to
 * outputFd, and the status depends on whether the write succeeded. With neither argument nothing
 * is written, and nullopt lets the dialogue run.
 */
#include "shell/program_arguments.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

namespace {

// From the build: the project's version.
constexpr std::string_view kVersion = "polycalc " POLYCALC_VERSION "\n";

constexpr std::string_view kUsage =
    "Usage: polycalc [--help | --version]\n"
    "A console calculator for polynomials in X with exact integer coefficients.\n"
    "It reads commands from standard input (\"help\" at its > prompt lists them)\n"
    "and writes its answers to standard output; other arguments are ignored.\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "The manual page: man polycalc\n";

// Whether all of text could be written to fd.
bool writeWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        // A write interrupted by a signal is simply tried again, not counted as a failure.
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes also fails the answer, so the loop cannot spin without progress.
        if (put <= 0) {
            return false;
        }
        // A partial write leaves the rest for the next round: 100 bytes written of 300 leaves 200.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace

std::optional<int> answerProgramArguments(std::span<const char* const> arguments, int outputFd)
{
    for (const char* argument : arguments) {
        const std::string_view given(argument);
        if (given == "--help" || given == "--version") {
            return writeWhole(outputFd, given == "--help" ? kUsage : kVersion) ? 0 : 1;
        }
    }
    return std::nullopt;
}
