#include "shell/console.h"

#include "shell/interrupt_key.h"
#include "shell/line_editor.h"
#include "shell/tokenizer.h"
#include "shell/work_timer.h"
#include "shell/write_all.h"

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

void Console::useTerminal(bool lineEditing)
{
    terminal_ = true;
    lineEditing_ = lineEditing;
    screen_ = outputFd_ >= 0 && isatty(outputFd_) == 1;
    if (screen_) {
        progress_.enable();
        if (!lineEditing_) {
            typedLine_ = TypedLine(TypedLine::keysOf(inputFd_), kReadChunk);
            keys_.assign(kReadChunk, '\0');
        }
        terminalMode_.take(inputFd_, lineEditing_ ? TerminalMode::Reading::byLineEditor
                                                  : TerminalMode::Reading::keyByKey);
    }
}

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

bool Console::resumeAfterEndOfTyping()
{
    if (!typingEnded_) {
        return false;
    }
    typingEnded_ = false;
    discardInput();
    return true;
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

bool Console::refillFromLineEditor()
{
    // The line editor shows the cursor's screen rows as its prompt, so that
    // it can show them all again when the window is resized. While they are
    // still pending, they are held back and the editor writes them, once
    // the terminal is ready for editing, so early keys are not echoed twice.
    CursorLine line = cursorLine_;
    line.follow(pending(), questionAt_);
    const std::string prompt(line.screenRows());
    const std::size_t rowsLength = prompt.size();
    const bool rowsPending = rowsLength <= outputSize_;
    // When their start is on the screen already, their pending end (all of
    // the pending output: it holds no line end) is held back all the same.
    const std::string unshownEnd = rowsPending ? std::string() : std::string(pending());
    outputSize_ = rowsPending ? outputSize_ - rowsLength : 0;
    flush();
    // Copied into the room already reserved, which following output relies on.
    cursorLine_.assign(line);
    // The editor sets its own mode from the terminal's.
    terminalMode_.forReading();
    const Completion completion =
        asking_ == Asking::commandWord ? Completion::commandWords : Completion::none;
    std::optional<std::string> typed;
    try {
        typed = readEditedLine(prompt, rowsPending ? PromptShown::no : PromptShown::yes,
                               completion, unshownEnd);
        // An empty line at a prompt or question: it again, below it.
        const std::string question(cursorLine_.question());
        while (typed && !question.empty() && isBlank(*typed)) {
            typed = readEditedLine(question, PromptShown::no, completion);
        }
    } catch (...) {
        // Interrupted, or out of memory: the prompt and what was typed stay
        // on the screen.
        cursorLine_.typedOn();
        throw;
    }
    if (!typed) {
        // Ctrl-D on an empty line: the terminal can still be read after it.
        typingEnded_ = true;
        inputPos_ = inputEnd_ = 0;
        return false;
    }
    // The line editor echoed the line and its end.
    cursorLine_.end();
    // One stream of items as ever: the line, then the end the person typed.
    input_ = std::move(*typed);
    input_.push_back('\n');
    inputPos_ = 0;
    inputEnd_ = input_.size();
    return true;
}

bool Console::readKeys()
{
    for (;;) {
        try {
            while (!waitForInput(inputFd_)) {
                showTypedLineAgain();
            }
        } catch (const Interrupted&) {
            // What was typed stays on the screen, forgotten.
            typedLine_.clear();
            cursorLine_.typedOn();
            throw;
        }
        const ssize_t got = ::read(inputFd_, keys_.data(), keys_.size());
        if (got > 0) {
            keysPos_ = 0;
            keysEnd_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0 || errno != EINTR) {
            return false;
        }
    }
}

void Console::showTypedLineAgain()
{
    if (!terminalMode_.continuedAfterStop()) {
        return;
    }
    // After fg the cursor is on a fresh line (as the shell left it): the
    // line being typed is shown again there.
    std::string shown(cursorLine_.screenRows());
    typedLine_.show(shown);
    writeAll(outputFd_, shown);
}

bool Console::refillKeyByKey()
{
    std::string echo;
    TypedLine::Taken taken = TypedLine::Taken::more;
    while (taken == TypedLine::Taken::more) {
        if (keysPos_ == keysEnd_ && !readKeys()) {
            // The terminal is gone (hung up): the dialogue ends.
            inputFd_ = -1;
            inputPos_ = inputEnd_ = 0;
            return false;
        }
        while (keysPos_ < keysEnd_ && taken == TypedLine::Taken::more) {
            taken = typedLine_.take(static_cast<unsigned char>(keys_[keysPos_++]), echo);
        }
        writeAll(outputFd_, echo);
        echo.clear();
    }
    if (taken == TypedLine::Taken::inputEnd) {
        // Ctrl-D on an empty line: the terminal can still be read after it.
        typingEnded_ = true;
        inputPos_ = inputEnd_ = 0;
        return false;
    }
    const std::string& line = typedLine_.text();
    input_.assign(line);
    inputPos_ = 0;
    inputEnd_ = input_.size();
    if (line.ends_with('\n')) {
        // An empty line at a prompt or question: it again, below it.
        const std::string question(cursorLine_.question());
        cursorLine_.end();
        if (!question.empty() && isBlank(line)) {
            startQuestion(asking_);
            write(question);
        }
    } else {
        cursorLine_.follow(line);
    }
    typedLine_.clear();
    return true;
}

void Console::writeNumber(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Console::writeBeyondRoom(std::string_view text)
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

void Console::writeLineBeyondRoom(std::string_view text)
{
    write(text);
    endLine();
}

void Console::flushFullRoom()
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
