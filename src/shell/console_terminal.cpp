// The console's side at a terminal: reading lines through the line editor
// or key by key, an empty line that shows the prompt or question again, and
// the end of input typed there.

#include "shell/console.h"

#include "shell/interrupt_key.h"
#include "shell/line_editor.h"
#include "shell/tokenizer.h"
#include "shell/write_all.h"

#include <cerrno>
#include <unistd.h>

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

bool Console::resumeAfterEndOfTyping()
{
    if (!typingEnded_) {
        return false;
    }
    typingEnded_ = false;
    discardInput();
    return true;
}

bool Console::refillFromLineEditor()
{
    // The line editor shows the cursor's screen rows as its prompt, so that
    // it can show them all again when the window is resized. While they are
    // still pending, they are held back and the editor writes them, once
    // the terminal is ready for editing, so early keys are not echoed twice.
    CursorLine line = cursorLine_;
    line.follow(output_.pending(), questionAt_);
    const std::string prompt(line.screenRows());
    const std::size_t rowsLength = prompt.size();
    const bool rowsPending = rowsLength <= output_.size();
    // When their start is on the screen already, their pending end (all of
    // the pending output: it holds no line end) is held back all the same.
    const std::string unshownEnd = rowsPending ? std::string() : std::string(output_.pending());
    writeOut(rowsPending ? output_.size() - rowsLength : 0);
    output_.clear();
    // Copied into the room already reserved, which following output relies on.
    cursorLine_.assign(line);
    // The editor sets its own mode from the terminal's.
    terminalMode_.forReading();
    const Completion completion =
        asking_ == Asking::commandWord ? Completion::commandWords : Completion::none;
    std::optional<std::string> typed;
    try {
        typed = readEditedLine(prompt, rowsPending ? PromptShown::no : PromptShown::yes, completion,
                               unshownEnd);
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
            std::string echo;
            typedLine_.abandon(echo);
            writeAll(outputFd_, echo);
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
    showTypedLine();
}

void Console::showTypedLine()
{
    std::string shown(cursorLine_.screenRows());
    typedLine_.show(shown);
    writeAll(outputFd_, shown);
}

bool Console::refillKeyByKey()
{
    std::string echo;
    typedLine_.complete(asking_ == Asking::commandWord ? Completion::commandWords
                                                       : Completion::none);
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
        if (taken == TypedLine::Taken::listed) {
            showTypedLine();
            taken = TypedLine::Taken::more;
        }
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
