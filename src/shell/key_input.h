#pragma once

#include "shell/console_input.h"
#include "shell/terminal_mode.h"
#include "shell/typed_line.h"

#include <cstddef>
#include <string>

// A terminal's keys read one by one, without a line editor, when the
// console's output is the same terminal: the program echoes them itself and
// edits the line (shell/typed_line.h), and hands over each line once typed.
class KeyInput final : public InputSource {
  public:
    // Keys are read in chunks of up to `room` bytes, and a line longer than
    // that is handed over in pieces. Takes the terminal's modes.
    KeyInput(int inputFd, int outputFd, std::size_t room);

    Refill refill(Console& console, std::string& input) override;
    void working() override { terminalMode_.forWorking(); }
    void discard() override { keysPos_ = keysEnd_; }
    bool atTerminal() const override { return true; }

  private:
    // Waits for keys and reads them into keys_; false when the terminal is gone.
    bool readKeys(Console& console);
    // After a stop and fg: the prompt and the line being typed, again.
    void showTypedLineAgain(Console& console);
    // Writes the prompt's rows and the line being typed, the cursor where it is in it.
    void showTypedLine(Console& console);

    int inputFd_;
    int outputFd_;
    TerminalMode terminalMode_;
    // The keys read and not yet taken into the line.
    std::string keys_;
    std::size_t keysPos_ = 0;
    std::size_t keysEnd_ = 0;
    TypedLine typedLine_;
};
