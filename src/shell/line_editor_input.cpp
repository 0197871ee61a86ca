#include "shell/line_editor_input.h"

#include "shell/console.h"
#include "shell/cursor_line.h"
#include "shell/line_editor.h"
#include "shell/tokenizer.h"

#include <optional>
#include <string>
#include <utility>

LineEditorInput::LineEditorInput(int fd, bool screen)
    : ownLines_(fd, screen ? DescriptorInput::Reading::terminalScreen
                           : DescriptorInput::Reading::terminal)
{
    if (screen) {
        terminalMode_.take(fd, TerminalMode::Reading::byLineEditor);
    }
}

InputSource::Refill LineEditorInput::refill(Console& console, std::string& input)
{
    if (lineEditorUsable()) {
        return editLine(console, input);
    }
    // The terminal ready for the keys typed once the prompt shows (a key
    // typed in another mode is taken by that mode's rules: Ctrl-D as a NUL).
    terminalMode_.forReading();
    return ownLines_.refill(console, input);
}

InputSource::Refill LineEditorInput::editLine(Console& console, std::string& input)
{
    // The line editor shows the cursor's screen rows as its prompt, so that
    // it can show them all again when the window is resized. While they are
    // still pending, they are held back and the editor writes them, once
    // the terminal is ready for editing, so early keys are not echoed twice.
    CursorLine line = console.cursorLine_;
    line.follow(console.output_.pending(), console.questionAt_);
    const std::string prompt(line.screenRows());
    const std::size_t rowsLength = prompt.size();
    const bool rowsPending = rowsLength <= console.output_.size();
    // When their start is on the screen already, their pending end (all of
    // the pending output: it holds no line end) is held back all the same.
    const std::string unshownEnd =
        rowsPending ? std::string() : std::string(console.output_.pending());
    console.writeOut(rowsPending ? console.output_.size() - rowsLength : 0);
    console.output_.clear();
    // Copied into the room already reserved, which following output relies on.
    console.cursorLine_.assign(line);
    // The editor sets its own mode from the terminal's.
    terminalMode_.forReading();
    const Completion completion = console.asking_ == Console::Asking::commandWord
                                      ? Completion::commandWords
                                      : Completion::none;
    std::optional<std::string> typed;
    try {
        typed = readEditedLine(prompt, rowsPending ? PromptShown::no : PromptShown::yes, completion,
                               unshownEnd);
        // An empty line at a prompt or question: it again, below it.
        const std::string question(console.cursorLine_.question());
        while (typed && !question.empty() && isBlank(*typed)) {
            typed = readEditedLine(question, PromptShown::no, completion);
        }
    } catch (...) {
        // Interrupted, or out of memory: the prompt and what was typed stay
        // on the screen.
        console.cursorLine_.typedOn();
        throw;
    }
    if (!typed) {
        // Ctrl-D on an empty line: the terminal can still be read after it.
        return {Outcome::typingEnded};
    }
    // The line editor echoed the line and its end.
    console.cursorLine_.end();
    // One stream of items: the line, then the end the person typed.
    input = std::move(*typed);
    input.push_back('\n');
    return {Outcome::read, input.size()};
}
