#pragma once

// How the terminal treats the keys a person types while polycalc runs at it
// (standard input and output both the terminal). While the program works,
// keys are kept for later, one by one as they come, and not echoed, so that
// they never land on the progress line or in the middle of output; they are
// shown once they are read, after the prompt, as typed. The terminal's own
// modes come back before the line editor reads (it sets its own from them)
// and when the program ends.
class TerminalMode {
  public:
    enum class Reading {
        // The line editor reads: the terminal's own modes meanwhile.
        byLineEditor,
        // The program reads key by key and echoes them itself (typed_line.h):
        // no canonical mode, which would cut a long line, and no echo.
        keyByKey,
    };

    TerminalMode() = default;
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;
    // The terminal's own modes again.
    ~TerminalMode();

    // Remembers the modes of the terminal fd; nothing changes where fd is no
    // terminal. A stop (Ctrl-Z) gives the shell the terminal's own modes,
    // and after fg the mode in force is set again. (The line editor handles
    // Ctrl-Z itself while it reads.)
    void take(int fd, Reading reading);
    // Whether the program was stopped and continued since last asked: what
    // the screen showed may be gone.
    bool continuedAfterStop();
    // Before waiting for input.
    void forReading();
    // Once input came, while the program works on it.
    void forWorking();

  private:
    bool taken_ = false;
};
