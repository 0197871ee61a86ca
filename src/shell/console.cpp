#include "shell/console.h"

#include "shell/interrupt_key.h"
#include "shell/line_editor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

Console::Console(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), input_(kReadChunk, '\0')
{
    output_.reserve(kOutputHighWater);
}

Console::Console(std::string_view input) : input_(input), inputEnd_(input.size()) {}

void Console::useTerminal(bool lineEditing)
{
    terminal_ = true;
    lineEditing_ = lineEditing;
}

bool Console::refill()
{
    if (inputFd_ < 0) {
        return false;
    }
    if (lineEditing_) {
        return refillFromLineEditor();
    }
    // About to wait for the user: what was written must be visible first.
    flush();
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
            if (terminal_ && input_[inputEnd_ - 1] == '\n') {
                // The terminal echoed the line and its end.
                cursorLine_.end();
            }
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

bool Console::refillFromLineEditor()
{
    // The line editor shows the cursor's screen row as its prompt. While that
    // row is still pending, it is held back and the editor writes it, once
    // the terminal is ready for editing, so early keys are not echoed twice.
    CursorLine line = cursorLine_;
    line.follow(output_);
    const std::size_t rowLength = std::min(screenRowLength(line.length), line.tail.size());
    const std::string prompt = line.tail.substr(line.tail.size() - rowLength);
    const bool rowPending = rowLength <= output_.size();
    if (rowPending) {
        output_.resize(output_.size() - rowLength);
    }
    flush();
    // Copied into the room already reserved, which following output relies on.
    cursorLine_.length = line.length;
    cursorLine_.tail.assign(line.tail);
    std::optional<std::string> typed;
    try {
        typed = readEditedLine(prompt, rowPending ? PromptShown::no : PromptShown::yes);
    } catch (const Interrupted&) {
        cursorLine_.typedOn();
        throw;
    }
    if (!typed) {
        inputFd_ = -1;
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

void Console::writeNumber(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void Console::writeInPieces(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), kOutputHighWater - output_.size());
        output_.append(text.substr(0, piece));
        text.remove_prefix(piece);
        flushIfFull();
    }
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
    cursorLine_.follow(output_);
    output_.clear();
}

void Console::CursorLine::follow(std::string_view written)
{
    // memrchr: a long line written out in pieces is searched many times.
    const void* lineEnd = written.empty() ? nullptr : memrchr(written.data(), '\n', written.size());
    if (lineEnd != nullptr) {
        end();
        written.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(lineEnd) - written.data()) + 1);
    }
    length += written.size();
    // Only the last kTailRoom bytes are kept, within the reserved room.
    if (written.size() >= kTailRoom) {
        tail.assign(written.substr(written.size() - kTailRoom));
        return;
    }
    if (tail.size() + written.size() > kTailRoom) {
        tail.erase(0, tail.size() + written.size() - kTailRoom);
    }
    tail.append(written);
}

unsigned char skipToItemAcrossReads(Console& console)
{
    for (;;) {
        if (!console.fill()) {
            throw EndOfInput();
        }
        const std::string_view input = console.buffered();
        const std::size_t blanks = separatorRun(input);
        console.advance(blanks);
        if (blanks < input.size()) {
            return static_cast<unsigned char>(input[blanks]);
        }
    }
}
