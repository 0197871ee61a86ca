/*
 * Holds the console's out-of-line work: choosing the input source, refilling the input buffer and
 * writing buffered output to the descriptor. Output collects in output_, and writeOut sends a
 * prefix of it. Before sending, writeOut erases a shown progress line; afterwards it updates the
 * cursor-line tracker and moves the pending question's offset. A write that failed inside
 * attendWhileWorking, which cannot throw, is remembered in writeFailed_ and reported by the next
 * flush.
 */
#include "shell/console.h"

#include "shell/descriptor_input.h"
#include "shell/key_input.h"
#include "shell/line_editor_input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

// A plain byte reader is used until useTerminal replaces it. The output buffer is reserved at the
// high-water size once.
Console::Console(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd),
      source_(std::make_unique<DescriptorInput>(inputFd, DescriptorInput::Reading::bytes)),
      input_(kReadChunk, '\0'), output_(kOutputHighWater)
{
}

// The whole input is buffered at once. With outputFd_ at -1, writeOut does nothing, so output
// stays in memory.
Console::Console(std::string_view input)
    : source_(std::make_unique<ByteInput>()), input_(input), inputEnd_(input.size())
{
}

void Console::useTerminal(bool lineEditing)
{
    // The screen features apply only when the output descriptor is a terminal.
    const bool screen = outputFd_ >= 0 && isatty(outputFd_) == 1;
    if (screen) {
        work_.showLine();
    }
    if (lineEditing) {
        source_ = std::make_unique<LineEditorInput>(inputFd_, screen);
    } else if (screen) {
        source_ = std::make_unique<KeyInput>(inputFd_, outputFd_, kReadChunk);
    } else {
        source_ = std::make_unique<DescriptorInput>(inputFd_, DescriptorInput::Reading::terminal);
    }
}

bool Console::resumeAfterEndOfTyping()
{
    // Only an end typed at the terminal can be resumed; a real end stays final.
    if (inputState_ != InputState::typingEnded) {
        return false;
    }
    inputState_ = InputState::open;
    discardInput();
    return true;
}

void Console::flushWhileWorking()
{
    if (outputFd_ >= 0) {
        work_.tickFor(*this);
    }
}

void Console::attendWhileWorking() noexcept
{
    if (!writeFailed_) {
        // Only complete lines go out, so a pending prompt stays buffered.
        try {
            flushCompleteLines();
        } catch (const OutputFailed&) {
            // flush() noted it: the next one reports it, outside the core.
        }
    }
    work_.line().show(outputFd_, cursorLine_.screenRow());
}

void Console::flushCompleteLines()
{
    const std::string_view pending = output_.pending();
    // For pending "ab\ncd", the last newline is at offset 2, so 3 bytes are written and "cd"
    // stays.
    const void* lastEnd = pending.empty() ? nullptr : memrchr(pending.data(), '\n', pending.size());
    if (lastEnd != nullptr) {
        writeOut(static_cast<std::size_t>(static_cast<const char*>(lastEnd) - pending.data()) + 1);
    }
}

bool Console::refill()
{
    if (inputState_ != InputState::open) {
        return false;
    }
    // Waiting for the person is no work to show progress of; what the input
    // asks for is, from the moment it comes.
    work_.waiting();
    // The destructor runs on every exit, even when refill throws, so the work state is always
    // restored.
    struct WorkStarts {
        InputSource& source;
        WorkProgress& work;
        ~WorkStarts()
        {
            source.working();
            work.working();
        }
    } workStarts{*source_, work_};
    const InputSource::Refill refilled = source_->refill(*this, input_);
    // The source refilled input_ from its start.
    inputPos_ = 0;
    inputEnd_ = refilled.bytes;
    switch (refilled.outcome) {
    case InputSource::Outcome::read: return true;
    case InputSource::Outcome::typingEnded: inputState_ = InputState::typingEnded; return false;
    case InputSource::Outcome::ended: inputState_ = InputState::ended; return false;
    }
    // Reached only for a value outside the three outcomes.
    return false;
}

void Console::writeLongNumber(std::int64_t value)
{
    // 24 bytes hold any int64, including the 20 characters of its minimum.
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
    // Fills the free room and writes it out when full, then repeats, so the buffer never grows.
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
        // Raised only after the flush, so the output is out before the interruption is thrown.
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
    // After one failure, every later call drops pending output and throws again.
    if (writeFailed_) {
        output_.clear();
        throw OutputFailed();
    }
    ProgressLine& progress = work_.line();
    if (progress.shown()) {
        progress.erase(outputFd_, cursorLine_.screenRow());
    }
    if (count > 0) {
        progress.noteWritten();
    }
    const std::string_view written = output_.pending().substr(0, count);
    std::size_t done = 0;
    while (done < written.size()) {
        const ssize_t put = ::write(outputFd_, written.data() + done, written.size() - done);
        // A write interrupted by a signal is retried.
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written, or any other error, counts as failure.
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
    // Dropped last, because `written` points into the buffer.
    output_.drop(count);
}
