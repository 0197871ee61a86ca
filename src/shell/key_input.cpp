#include "shell/key_input.h"

#include "core/interruption.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"
#include "shell/line_editor.h"
#include "shell/tokenizer.h"
#include "shell/write_all.h"

#include <cerrno>
#include <unistd.h>

KeyInput::KeyInput(int inputFd, int outputFd, std::size_t room)
    : inputFd_(inputFd), outputFd_(outputFd), keys_(room, '\0'),
      typedLine_(TypedLine::keysOf(inputFd), room)
{
    terminalMode_.take(inputFd, TerminalMode::Reading::keyByKey);
}

InputSource::Refill KeyInput::refill(Console& console, std::string& input)
{
    // The terminal ready for the keys typed once the prompt shows.
    terminalMode_.forReading();
    console.flush();
    std::string echo;
    typedLine_.complete(console.asking_ == Console::Asking::commandWord ? Completion::commandWords
                                                                        : Completion::none);
    TypedLine::Taken taken = TypedLine::Taken::more;
    while (taken == TypedLine::Taken::more) {
        if (keysPos_ == keysEnd_ && !readKeys(console)) {
            // The terminal is gone (hung up): the dialogue ends.
            return {Outcome::ended};
        }
        while (keysPos_ < keysEnd_ && taken == TypedLine::Taken::more) {
            taken = typedLine_.take(static_cast<unsigned char>(keys_[keysPos_++]), echo);
        }
        writeAll(outputFd_, echo);
        echo.clear();
        if (taken == TypedLine::Taken::listed) {
            showTypedLine(console);
            taken = TypedLine::Taken::more;
        }
    }
    if (taken == TypedLine::Taken::inputEnd) {
        // Ctrl-D on an empty line: the terminal can still be read after it.
        return {Outcome::typingEnded};
    }
    const std::string& line = typedLine_.text();
    input.assign(line);
    CursorLine& cursorLine = console.cursorLine_;
    if (line.ends_with('\n')) {
        // An empty line at a prompt or question: it again, below it.
        const std::string question(cursorLine.question());
        cursorLine.end();
        if (!question.empty() && isBlank(line)) {
            console.startQuestion(console.asking_);
            console.write(question);
        }
    } else {
        cursorLine.follow(line);
    }
    typedLine_.clear();
    return {Outcome::read, input.size()};
}

bool KeyInput::readKeys(Console& console)
{
    for (;;) {
        try {
            while (!waitForInput(inputFd_)) {
                showTypedLineAgain(console);
            }
        } catch (const Interrupted&) {
            // What was typed stays on the screen, forgotten.
            std::string echo;
            typedLine_.abandon(echo);
            writeAll(outputFd_, echo);
            console.cursorLine_.typedOn();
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

void KeyInput::showTypedLineAgain(Console& console)
{
    if (!terminalMode_.continuedAfterStop()) {
        return;
    }
    // After fg the cursor is on a fresh line (as the shell left it): the
    // line being typed is shown again there.
    showTypedLine(console);
}

void KeyInput::showTypedLine(Console& console)
{
    std::string shown(console.cursorLine_.screenRows());
    typedLine_.show(shown);
    writeAll(outputFd_, shown);
}
