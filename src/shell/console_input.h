#pragma once

#include <cstddef>
#include <string>

class Console;

// Where a console's input comes from, chosen once, when the run starts
// (Console's constructors and Console::useTerminal): the bytes it was given
// (ByteInput), a file descriptor read as it gives its bytes (a pipe, a file,
// a terminal's own lines: descriptor_input.h), the line editor
// (line_editor_input.h), or a terminal's keys read one by one (key_input.h).
// The console asks it for more only where its buffered input has run out.
class InputSource {
  public:
    enum class Outcome {
        read,        // bytes were read
        typingEnded, // the person at a terminal ended the input (Ctrl-D) and may go on
        ended,       // the input has ended for good
    };
    struct Refill {
        Outcome outcome = Outcome::ended;
        std::size_t bytes = 0; // with read: how many, at the start of the input buffer
    };

    InputSource() = default;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;
    virtual ~InputSource() = default;

    // Waits for more input and puts it at the start of input (whose room,
    // its size or capacity, may be used), writing out or showing on the
    // screen of `console` what the person is to see first. Throws
    // Interrupted when an interruption is requested while it waits.
    virtual Refill refill(Console& console, std::string& input) = 0;
    // Input came: the program works on it until the next refill.
    virtual void working() {}
    // Forgets what was read and not yet handed over (keys typed ahead).
    virtual void discard() {}
    // Whether a person types the input at a terminal.
    virtual bool atTerminal() const { return false; }
};

// The bytes given to the console at its start, and nothing more.
class ByteInput final : public InputSource {
  public:
    Refill refill(Console&, std::string&) override { return {}; }
};
