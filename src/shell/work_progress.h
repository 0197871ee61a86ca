#pragma once

#include "shell/progress_line.h"

class Console;

// What shows that the program works: the work timer's ticks
// (shell/work_timer.h), at which a console writes out what is pending, and
// the progress line (shell/progress_line.h) they show when it is due. Both
// rest while the program waits for input.
class WorkProgress {
  public:
    // At a terminal's screen: from now on the progress line may show.
    void showLine() { line_.enable(); }
    // From now on the work timer ticks while the program works, and at each
    // tick `console` attends (Console::attendWhileWorking). The program has
    // one such console.
    void tickFor(Console& console);

    // The program is about to wait for input.
    void waiting() noexcept;
    // Input came: the work it asks for starts now.
    void working();

    ProgressLine& line() { return line_; }

  private:
    ProgressLine line_;
    bool ticking_ = false;
};
