#include "shell/console.h"

#include "shell/interrupt_key.h"
#include "shell/line_editor.h"
#include "shell/work_timer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace {

// The console the work timer attends to: the program has one.
Console* workingConsole = nullptr;

void attendToWorkingConsole() noexcept
{
    if (workingConsole != nullptr) {
        workingConsole->attendWhileWorking();
    }
}

} // namespace

Console::Console(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), input_(kReadChunk, '\0'),
      output_(kOutputHighWater, '\0')
{
}

Console::Console(std::string_view input) : input_(input), inputEnd_(input.size()) {}

void Console::flushWhileWorking()
{
    if (outputFd_ < 0 || workTimer_) {
        return;
    }
    workTimer_ = true;
    workingConsole = this;
    setProgressHook(attendToWorkingConsole);
    enableWorkTimer();
    startWorkTimer();
}

void Console::attendWhileWorking() noexcept
{
    if (!writeFailed_) {
        try {
            flushCompleteLines();
        } catch (const OutputFailed&) {
            // flush() noted it: the next one reports it, outside the core.
        }
    }
    progress_.show(outputFd_, cursorLine_.screenRow());
}

void Console::flushCompleteLines()
{
    const void* lastEnd = outputSize_ == 0 ? nullptr : memrchr(output_.data(), '\n', outputSize_);
    if (lastEnd == nullptr) {
        return;
    }
    const auto complete =
        static_cast<std::size_t>(static_cast<const char*>(lastEnd) - output_.data()) + 1;
    const std::size_t rest = outputSize_ - complete;
    const std::size_t question = questionAt_;
    outputSize_ = complete;
    flush();
    // The line begun after them, still room beyond what was written out.
    std::char_traits<char>::move(output_.data(), output_.data() + complete, rest);
    outputSize_ = rest;
    // A question begun in it moves with it.
    questionAt_ = question != CursorLine::kNoQuestion && question >= complete
                      ? question - complete
                      : CursorLine::kNoQuestion;
}

bool Console::refill()
{
    if (inputFd_ < 0 || typingEnded_) {
        return false;
    }
    // Waiting for the person is no work to show progress of; what the input
    // asks for is, from the moment it comes.
    progress_.pause();
    if (workTimer_) {
        stopWorkTimer();
    }
    struct WorkStarts {
        ProgressLine& progress;
        TerminalMode& terminalMode;
        bool timer;
        ~WorkStarts()
        {
            terminalMode.forWorking();
            progress.start();
            if (timer) {
                startWorkTimer();
            }
        }
    } workStarts{progress_, terminalMode_, workTimer_};
    if (lineEditing_ && lineEditorUsable()) {
        return refillFromLineEditor();
    }
    // About to wait for the user: what was written must be visible first.
    flush();
    if (screen_) {
        terminalMode_.forReading();
        return refillKeyByKey();
    }
    for (;;) {
        if (terminal_) {
            try {
                while (!waitForInput(inputFd_)) {
                }
            } catch (const Interrupted&) {
                cursorLine_.typedOn();
                throw;
            }
        }
        const ssize_t got = ::read(inputFd_, input_.data(), input_.size());
        if (got > 0) {
            inputPos_ = 0;
            inputEnd_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0 && terminal_) {
            // Ctrl-D: the terminal can still be read after it.
            typingEnded_ = true;
            return false;
        }
        // End of input, or input that cannot be read: both end the dialogue.
        inputFd_ = -1;
        inputPos_ = inputEnd_ = 0;
        return false;
    }
}

void Console::writeNumber(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Console::writeLong(std::string_view text)
{
    if (outputFd_ < 0) {
        output_.resize(std::max(2 * output_.size(), outputSize_ + text.size()));
        write(text);
        return;
    }
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), kOutputHighWater - outputSize_);
        std::char_traits<char>::copy(output_.data() + outputSize_, text.data(), piece);
        outputSize_ += piece;
        text.remove_prefix(piece);
        flushIfFull();
    }
}

void Console::writeLongLine(std::string_view text)
{
    write(text);
    endLine();
}

void Console::flushFullBuffer()
{
    if (outputFd_ >= 0) {
        flush();
        throwIfInterrupted();
    }
}

void Console::flush()
{
    if (outputFd_ < 0) {
        return;
    }
    if (writeFailed_) {
        outputSize_ = 0;
        throw OutputFailed();
    }
    if (progress_.shown()) {
        progress_.erase(outputFd_, cursorLine_.screenRow());
    }
    if (outputSize_ > 0) {
        progress_.noteWritten();
    }
    std::size_t done = 0;
    while (done < outputSize_) {
        const ssize_t put = ::write(outputFd_, output_.data() + done, outputSize_ - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            outputSize_ = 0;
            writeFailed_ = true;
            throw OutputFailed();
        }
        done += static_cast<std::size_t>(put);
    }
    cursorLine_.follow(pending(), questionAt_);
    questionAt_ = CursorLine::kNoQuestion;
    outputSize_ = 0;
}
