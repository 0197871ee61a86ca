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
    : inputFd_(inputFd), outputFd_(outputFd), input_(kReadChunk, '\0'), output_(kOutputHighWater)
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
    const std::string_view pending = output_.pending();
    const void* lastEnd = pending.empty() ? nullptr : memrchr(pending.data(), '\n', pending.size());
    if (lastEnd != nullptr) {
        writeOut(static_cast<std::size_t>(static_cast<const char*>(lastEnd) - pending.data()) + 1);
    }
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
    // About to wait for the user: what was written must be visible first,
    // and the terminal ready for the keys typed once it is (a key typed in
    // another mode is taken by that mode's rules: Ctrl-D as a NUL).
    terminalMode_.forReading();
    flush();
    if (screen_ && !lineEditing_) {
        return refillKeyByKey();
    }
    return refillByRead();
}

bool Console::refillByRead()
{
    // Without the line editor, for want of memory, the terminal's own line
    // editing gives the lines, into the room of the line editor's last one.
    input_.resize(input_.capacity());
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
            if (screen_) {
                // The terminal echoed it.
                cursorLine_.follow(std::string_view(input_.data(), inputEnd_));
            }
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
        output_.growFor(text.size());
        write(text);
        return;
    }
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), output_.free());
        output_.append(text.substr(0, piece));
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
    writeOut(output_.size());
}

void Console::writeOut(std::size_t count)
{
    if (outputFd_ < 0) {
        return;
    }
    if (writeFailed_) {
        output_.clear();
        throw OutputFailed();
    }
    if (progress_.shown()) {
        progress_.erase(outputFd_, cursorLine_.screenRow());
    }
    if (count > 0) {
        progress_.noteWritten();
    }
    const std::string_view written = output_.pending().substr(0, count);
    std::size_t done = 0;
    while (done < written.size()) {
        const ssize_t put = ::write(outputFd_, written.data() + done, written.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            output_.clear();
            writeFailed_ = true;
            throw OutputFailed();
        }
        done += static_cast<std::size_t>(put);
    }
    cursorLine_.follow(written, questionAt_);
    // A question begun after what was written out stays pending with it.
    questionAt_ = questionAt_ != CursorLine::kNoQuestion && questionAt_ > count
                      ? questionAt_ - count
                      : CursorLine::kNoQuestion;
    output_.drop(count);
}
