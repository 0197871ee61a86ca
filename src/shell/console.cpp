#include "shell/console.h"

#include <cerrno>
#include <charconv>
#include <unistd.h>

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// Output beyond this is written out even while input is still buffered,
// so a long listing never holds much memory.
constexpr std::size_t kOutputHighWater = 1 << 16;

} // namespace

Console::Console(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), input_(kReadChunk, '\0')
{
}

Console::Console(std::string_view input) : input_(input), inputEnd_(input.size()) {}

bool Console::refill()
{
    if (inputFd_ < 0) {
        return false;
    }
    // About to wait for the user: what was written must be visible first.
    flush();
    for (;;) {
        const ssize_t got = ::read(inputFd_, input_.data(), input_.size());
        if (got > 0) {
            inputPos_ = 0;
            inputEnd_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of input, or input that cannot be read: both end the dialogue.
        inputFd_ = -1;
        inputPos_ = inputEnd_ = 0;
        return false;
    }
}

void Console::write(std::string_view text)
{
    output_.append(text);
    if (outputFd_ >= 0 && output_.size() >= kOutputHighWater) {
        flush();
    }
}

void Console::write(char c)
{
    output_.push_back(c);
    if (outputFd_ >= 0 && output_.size() >= kOutputHighWater) {
        flush();
    }
}

void Console::writeNumber(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Console::writeLine(std::string_view text)
{
    write(text);
    endLine();
}

void Console::flush()
{
    if (outputFd_ < 0) {
        return;
    }
    std::size_t done = 0;
    while (done < output_.size()) {
        const ssize_t put = ::write(outputFd_, output_.data() + done, output_.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            output_.clear();
            outputFd_ = -1;
            throw OutputFailed();
        }
        done += static_cast<std::size_t>(put);
    }
    output_.clear();
}

bool isSeparator(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

unsigned char skipToItem(Console& console)
{
    for (;;) {
        const auto c = console.peek();
        if (!c) {
            throw EndOfInput();
        }
        if (!isSeparator(*c)) {
            return *c;
        }
        console.advance();
    }
}
