#pragma once

#include "core/interruption.h"
#include "shell/progress_line.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The one channel through which the shell reads and writes. It runs either
// over file descriptors (the real program) or over a byte string with the
// output kept in memory (tests, fuzzers, benchmarks), with the same behaviour.
//
// Output is buffered and flushed before any read that has to wait for input,
// so a prompt is always visible before the program waits, while typed-ahead
// or piped input is answered without a system call per prompt.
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

  public:
    // Reads inputFd and writes outputFd.
    Console(int inputFd, int outputFd);
    // Reads the given bytes (copied); output accumulates in output().
    explicit Console(std::string_view input);

    // The input is a person at a terminal: waits for input end with
    // Interrupted on Ctrl-C and, with lineEditing, each line is read through
    // the line editor, the pending prompt being what it shows. The end of
    // input typed there (Ctrl-D) ends only what waited for it (see
    // resumeAfterEndOfTyping). When the output is the same person's screen,
    // an empty line typed at a question shows the question again, and a long
    // computation shows a progress line (shell/progress_line.h).
    void useTerminal(bool lineEditing);

    // After the person at the terminal ended the input (Ctrl-D) inside a
    // command: forgets that end and what was typed ahead, so reading goes
    // on, and returns true. Returns false when the input has really ended.
    bool resumeAfterEndOfTyping();
    // After Ctrl-C or Ctrl-D: what the terminal echoed for the key (such as
    // "^C") or for lines typed meanwhile is on the screen, so the cursor is
    // not at a line start.
    void noteKeysOnScreen()
    {
        if (screen_) {
            cursorLine_.typedOn();
        }
    }
    // Shows the progress line when it is due (called where long loops look
    // at the interruption request).
    void showProgress() noexcept { progress_.show(outputFd_, cursorLine_.screenRow()); }

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() = default;

    // The next input byte without taking it, or nullopt at end of input.
    std::optional<unsigned char> peek()
    {
        throwIfInterrupted();
        if (inputPos_ == inputEnd_ && !refill()) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(input_[inputPos_]);
    }
    void advance() { ++inputPos_; }
    // Forgets the input read but not yet taken (typed ahead).
    void discardInput() { inputPos_ = inputEnd_; }

    void write(std::string_view text)
    {
        if (outputFd_ >= 0 && text.size() > kOutputHighWater - output_.size()) {
            writeInPieces(text);
            return;
        }
        output_.append(text);
        flushIfFull();
    }
    void write(char c)
    {
        output_.push_back(c);
        flushIfFull();
    }
    void writeNumber(std::int64_t value);
    void endLine() { write('\n'); }
    // Writes text followed by an end of line.
    void writeLine(std::string_view text);
    void flush();
    // Before a computation that may be long: at a terminal, what is pending
    // is written out so the person sees it (and a Ctrl-C echoed by the
    // terminal lands after it); elsewhere output keeps its large chunks.
    void flushAtTerminal()
    {
        if (terminal_) {
            flush();
        }
    }
    // Whether what was written (and, at a terminal, typed) ends with an end of line.
    bool atLineStart() const { return output_.empty() ? cursorLine_.length == 0 : output_.back() == '\n'; }

    // What has been written so far, when running over a byte string.
    const std::string& output() const { return output_; }
    // Hands over what has been written so far and forgets it, so that a long
    // in-memory run (a fuzzer, a benchmark) keeps only recent output.
    std::string takeOutput()
    {
        handedOut_ += output_.size();
        return std::exchange(output_, {});
    }
    // An item is being read: what is written from now on asks for the next.
    void markItemRead() { itemReadAt_ = handedOut_ + output_.size(); }

  private:
    void flushIfFull()
    {
        if (outputFd_ >= 0 && output_.size() >= kOutputHighWater) {
            flush();
            throwIfInterrupted();
        }
    }
    // Fills the buffer, writes it out, and so on: it never grows.
    void writeInPieces(std::string_view text);
    bool refill();
    bool refillFromLineEditor();

    int inputFd_ = -1;
    int outputFd_ = -1;
    std::string input_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
    std::string output_;
    bool terminal_ = false;
    bool lineEditing_ = false;
    // Whether the output is the screen of the terminal that is read.
    bool screen_ = false;
    // The person at the terminal typed the end of input (Ctrl-D).
    bool typingEnded_ = false;
    ProgressLine progress_;
    // Output bytes written out or handed over, and their count when the
    // last item began to be read: what followed is the question awaiting
    // the next item.
    std::uint64_t handedOut_ = 0;
    std::uint64_t itemReadAt_ = 0;
    std::string_view questionRow() const;
    // The line the cursor is on, as far as written out: its length and its
    // last bytes, enough for the screen row the line editor shows.
    struct CursorLine {
        // Wider than any screen row, so the row the cursor is on is always known.
        static constexpr std::size_t kTailRoom = 4096;
        CursorLine() { tail.reserve(kTailRoom); }
        std::size_t length = 0;
        std::string tail; // never beyond kTailRoom, so following needs no fresh memory
        void follow(std::string_view written);
        void end() { length = 0, tail.clear(); }
        // Whatever was typed on it stays there: it is not a line start.
        void typedOn() { length = length > 0 ? length : 1; }
        // Its part on the screen row the cursor is on: after its last wrap.
        std::string_view screenRow() const;
    };
    CursorLine cursorLine_;
};

// Input ended where the dialogue needed more: the run ends.
struct EndOfInput : std::runtime_error {
    EndOfInput() : std::runtime_error("end of input") {}
};

// Standard output can no longer be written (a closed pipe, a full disk): the run ends.
struct OutputFailed : std::runtime_error {
    OutputFailed() : std::runtime_error("output failed") {}
};

// Whitespace separates items: blanks, tabs, line ends (carriage returns too).
inline bool isSeparator(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips separators; throws EndOfInput if the input ends first.
unsigned char skipToItem(Console& console);
