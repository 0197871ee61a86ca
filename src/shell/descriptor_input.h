#pragma once

#include "shell/console_input.h"

// A file descriptor's bytes as read() gives them: a pipe's or a file's, or
// the lines of a terminal in its own mode (which edits them).
class DescriptorInput final : public InputSource {
  public:
    enum class Reading {
        bytes,          // a pipe or a file: the end of input ends it for good
        terminal,       // a terminal: Ctrl-C waits no more, Ctrl-D ends the typing only
        terminalScreen, // a terminal that echoes the lines on the console's screen
    };
    DescriptorInput(int fd, Reading reading) : fd_(fd), reading_(reading) {}

    // Writes out the console's pending output first, so that a prompt is
    // visible while the read waits.
    Refill refill(Console& console, std::string& input) override;
    bool atTerminal() const override { return reading_ != Reading::bytes; }

  private:
    int fd_;
    Reading reading_;
};
