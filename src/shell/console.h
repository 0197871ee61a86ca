#pragma once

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
class Console {
  public:
    // Reads inputFd and writes outputFd.
    Console(int inputFd, int outputFd);
    // Reads the given bytes (copied); output accumulates in output().
    explicit Console(std::string_view input);

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console() = default;

    // The next input byte without taking it, or nullopt at end of input.
    std::optional<unsigned char> peek()
    {
        if (inputPos_ == inputEnd_ && !refill()) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(input_[inputPos_]);
    }
    void advance() { ++inputPos_; }

    void write(std::string_view text);
    void write(char c);
    void writeNumber(std::int64_t value);
    void endLine() { write('\n'); }
    // Writes text followed by an end of line.
    void writeLine(std::string_view text);
    void flush();

    // What has been written so far, when running over a byte string.
    const std::string& output() const { return output_; }
    // Hands over what has been written so far and forgets it, so that a long
    // in-memory run (a fuzzer, a benchmark) keeps only recent output.
    std::string takeOutput() { return std::exchange(output_, {}); }

  private:
    bool refill();

    int inputFd_ = -1;
    int outputFd_ = -1;
    std::string input_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
    std::string output_;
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
bool isSeparator(unsigned char c);

// Skips separators; throws EndOfInput if the input ends first.
unsigned char skipToItem(Console& console);
