#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// A sign of life for a person at a terminal: once a computation has run for
// about a second with nothing written, one line says for how long it has
// run and that Ctrl-C stops it. It takes the place of the screen row the
// cursor is on, and is rewritten when its figure changes. Before anything
// else is written the row is blanked and given back its own text, so the
// screen ends exactly as it would have without the line.
//
// The work timer (shell/work_timer.h) has the long loops ask for it, where
// they look at the interruption request, so the line costs them nothing.
class ProgressLine {
  public:
    // Once, when the output is a terminal: from now on the line may show.
    void enable() { enabled_ = true; }
    bool enabled() const { return enabled_; }

    // Input came: the work it asks for starts now.
    void start();
    // The program is about to wait for input.
    void pause() { working_ = false; }
    // Something was written to the screen just now.
    void noteWritten();

    // Shows or rewrites the line on fd in place of row (the text of the
    // cursor's screen row) when it is due. Errors are ignored: the next
    // real output reports them.
    void show(int fd, std::string_view row) noexcept;
    bool shown() const { return shown_; }
    // Blanks the line and writes row again, the cursor after it.
    void erase(int fd, std::string_view row) noexcept;

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_ = false;
    bool working_ = false;
    bool shown_ = false;
    long shownSeconds_ = -1;
    std::size_t blankedWidth_ = 0;
    Clock::time_point started_;
    Clock::time_point lastWritten_;
};
