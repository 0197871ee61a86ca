#pragma once

#include "core/fixed_text_error.h"
#include "core/interruption.h"
#include "shell/console_input.h"
#include "shell/cursor_line.h"
#include "shell/output_buffer.h"
#include "shell/work_progress.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The one channel through which the shell reads and writes. It runs either
// over file descriptors (the real program) or over a byte string with the
// output kept in memory (tests, fuzzers, benchmarks), with the same behaviour.
// Where its input comes from is chosen once, when the run starts
// (shell/console_input.h); the console buffers it, writes, and keeps track
// of the prompts and questions it writes and of the line the cursor is on.
//
// Output is buffered and flushed before any read that has to wait for input,
// so a prompt is always visible before the program waits, while typed-ahead
// or piped input is answered without a system call per prompt. While the
// program works, what is pending is written out before a computation on
// long operands and within a tick of the work timer otherwise, so what a
// finished command wrote is not held back by the next one (nor lost when the
// process is killed during it).
//
// Once interruption is requested (Ctrl-C at a terminal), the next input byte
// asked for, the next chunk of output and any wait for input throw
// Interrupted, so whatever is running is abandoned there.
class Console {
    // Output beyond this is written out even while input is still buffered.
    // Over file descriptors the buffer is reserved once, at this size, and
    // never grows: writing needs no fresh memory, so it works even when
    // memory has run out, and a long listing holds no more than this.
    static constexpr std::size_t kOutputHighWater = std::size_t{1} << 16;
    // Operands of this many coefficients in all may take a while (a
    // millisecond or more), where one write more costs nothing.
    static constexpr std::size_t kLongWorkTerms = std::size_t{1} << 12;

  public:
    // Input is read in chunks of this size: items may span two of them.
    static constexpr std::size_t kReadChunk = std::size_t{1} << 16;

    // Reads inputFd and writes outputFd.
    Console(int inputFd, int outputFd);
    // Reads the given bytes (copied); output accumulates in output().
    explicit Console(std::string_view input);

    // The input is a person at a terminal: waits for input end with
    // Interrupted on Ctrl-C and, with lineEditing, each line is read through
    // the line editor, the pending prompt being what it shows
    // (shell/line_editor_input.h). The end of input typed there (Ctrl-D)
    // ends only what waited for it (see resumeAfterEndOfTyping). When the
    // output is the same person's screen, an empty line typed at a prompt or
    // question shows it again, keys typed while the program works are not
    // echoed until they are read (shell/terminal_mode.h), without the line
    // editor the program reads the keys and echoes them itself
    // (shell/key_input.h), and a long computation shows a progress line
    // (shell/progress_line.h). Called once, before the first read; this is
    // where the input source is chosen.
    void useTerminal(bool lineEditing);

    // After the person at the terminal ended the input (Ctrl-D) inside a
    // command: forgets that end and what was typed ahead, so reading goes
    // on, and returns true. Returns false when the input has really ended.
    bool resumeAfterEndOfTyping();
    // Over file descriptors: from now on the work timer runs while the
    // program works (shell/work_timer.h), and writes out pending output.
    void flushWhileWorking();
    // Where long loops look at the interruption request and a tick of the
    // work timer came: writes out the complete lines pending, and shows the
    // progress line when it is due. A failed write is reported by the next
    // flush. A prompt or question stays pending: at a terminal the line
    // editor shows it once it is ready, so keys typed meanwhile are not
    // echoed twice.
    void attendWhileWorking() noexcept;

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() = default;

    // Makes sure some input is buffered; false at end of input.
    bool fill()
    {
        throwIfInterrupted();
        if (inputPos_ < inputEnd_) {
            return true;
        }
        if (!refill()) {
            return false;
        }
        // Interrupted while waiting: the interruption comes before the input.
        throwIfInterrupted();
        return true;
    }
    // The input buffered and not yet taken. Items are read a run of bytes at
    // a time from it, with a call of fill() only where it runs out.
    std::string_view buffered() const { return {input_.data() + inputPos_, inputEnd_ - inputPos_}; }
    // Takes count bytes of buffered().
    void advance(std::size_t count) { inputPos_ += count; }
    // Forgets the input read but not yet taken (typed ahead).
    void discardInput()
    {
        inputPos_ = inputEnd_;
        source_->discard();
    }
    // Where the reader gathers an item that spans reads (its room is kept
    // for the next one): the usual item is used where it is buffered.
    std::string& wordBuffer() { return wordBuffer_; }

    // What the text written next asks for, until the next read.
    enum class Asking {
        commandWord, // the command prompt
        reply,       // a command's prompt or question
    };
    // A prompt or question begins: what is written from here to the next
    // read waits for the person's reply. At a terminal an empty line typed
    // in reply shows it again, and at the command prompt the line editor
    // completes command words.
    void startQuestion(Asking asking = Asking::reply)
    {
        questionAt_ = output_.size();
        asking_ = asking;
    }

    void write(std::string_view text)
    {
        if (text.size() > output_.free()) {
            writeLong(text);
            return;
        }
        output_.append(text);
        flushIfFull();
    }
    void write(char c)
    {
        if (output_.full()) {
            writeLong(std::string_view(&c, 1));
            return;
        }
        output_.append(c);
        flushIfFull();
    }
    void writeNumber(std::int64_t value)
    {
        // A one-digit number, as the store's numbers mostly are, in place.
        if (static_cast<std::uint64_t>(value) < 10) {
            write(static_cast<char>('0' + value));
            return;
        }
        writeLongNumber(value);
    }
    void endLine() { write('\n'); }
    // Writes text followed by an end of line.
    void writeLine(std::string_view text)
    {
        if (text.size() >= output_.free()) {
            writeLongLine(text);
            return;
        }
        output_.append(text);
        output_.append('\n');
        flushIfFull();
    }
    void flush();

    // Output written in place: room for `count` bytes at the end of the
    // output if there is that much (nullptr if not, and then write() is the
    // way), to be filled and handed over with outputWritten(end), before any
    // other output.
    char* outputSpace(std::size_t count) { return output_.space(count); }
    void outputWritten(const char* end)
    {
        output_.appended(end);
        flushIfFull();
    }
    // Before a computation on operands of operandTerms coefficients in all:
    // what is pending is written out when the computation may be long, or
    // at a terminal, so the person sees it (and a Ctrl-C echoed by the
    // terminal lands after it); short ones keep the output's large chunks.
    void flushBeforeWork(std::size_t operandTerms)
    {
        if (operandTerms >= kLongWorkTerms || source_->atTerminal()) {
            flush();
        }
    }
    // Whether what was written (and, at a terminal, typed) ends with an end of line.
    bool atLineStart() const
    {
        return output_.empty() ? cursorLine_.atStart() : output_.back() == '\n';
    }

    // What has been written so far, when running over a byte string.
    std::string_view output() const { return output_.pending(); }
    // Hands over what has been written so far and forgets it, so that a long
    // in-memory run (a fuzzer, a benchmark) keeps only recent output.
    std::string takeOutput()
    {
        std::string taken(output_.pending());
        output_ = OutputBuffer();
        questionAt_ = CursorLine::kNoQuestion;
        return taken;
    }

  private:
    // The input sources show the prompt and the line typed on the screen,
    // and follow the cursor's line (shell/console_input.h).
    friend class DescriptorInput;
    friend class LineEditorInput;
    friend class KeyInput;

    // Over file descriptors the block is exactly kOutputHighWater, so a full
    // block is the one test the writes make.
    void flushIfFull()
    {
        if (output_.full()) [[unlikely]] {
            flushFullBuffer();
        }
    }
    void flushFullBuffer();
    // Writes out the first count pending bytes; the rest stays pending.
    void writeOut(std::size_t count);
    void flushCompleteLines();
    void writeLongLine(std::string_view text);
    void writeLongNumber(std::int64_t value);
    // Over file descriptors: fills the buffer, writes it out, and so on (it
    // never grows). In memory: makes more room.
    void writeLong(std::string_view text);
    // Asks the input source for more; false when there is none.
    bool refill();

    enum class InputState {
        open,
        typingEnded, // the person at the terminal typed the end of input (Ctrl-D)
        ended,
    };

    // The descriptor read (-1 over a byte string); the source reads it.
    int inputFd_ = -1;
    int outputFd_ = -1;
    std::unique_ptr<InputSource> source_;
    InputState inputState_ = InputState::open;
    std::string input_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
    std::string wordBuffer_;
    OutputBuffer output_;
    // A write failed where it could not be reported (the work timer's).
    bool writeFailed_ = false;
    WorkProgress work_;
    CursorLine cursorLine_;
    // Where in the pending output the last prompt or question began
    // (CursorLine::kNoQuestion when not in it), and what it asks for.
    std::size_t questionAt_ = CursorLine::kNoQuestion;
    Asking asking_ = Asking::reply;
};

// Input ended where the dialogue needed more: the run ends.
struct EndOfInput : FixedTextError {
    EndOfInput() noexcept : FixedTextError("end of input") {}
};

// Standard output can no longer be written (a closed pipe, a full disk): the run ends.
struct OutputFailed : FixedTextError {
    OutputFailed() noexcept : FixedTextError("output failed") {}
};
