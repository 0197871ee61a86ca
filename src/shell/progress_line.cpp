#include "shell/progress_line.h"

#include "shell/messages.h"
#include "shell/write_all.h"

#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto kQuietBeforeShowing = std::chrono::seconds(1);

std::size_t screenColumns(int fd)
{
    winsize size{};
    return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

} // namespace

void ProgressLine::start()
{
    if (!enabled_) {
        return;
    }
    started_ = lastWritten_ = Clock::now();
    working_ = true;
}

void ProgressLine::noteWritten()
{
    if (working_) {
        lastWritten_ = Clock::now();
    }
}

void ProgressLine::show(int fd, std::string_view row) noexcept
{
    if (!working_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - started_ < kQuietBeforeShowing || now - lastWritten_ < kQuietBeforeShowing) {
        return;
    }
    const long seconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - started_).count());
    if (shown_ && seconds == shownSeconds_) {
        return;
    }
    try {
        // Within the row, so that it never wraps onto a second one.
        const std::size_t width = screenColumns(fd) - 1;
        std::string text(message::kProgressBefore);
        text.append(std::to_string(seconds)).append(message::kProgressAfter);
        text.resize(std::min(text.size(), width));
        // Blanks over the whole row: the row's own text, and anything the
        // terminal echoed after it, whether keys or an earlier line.
        std::string bytes(1, '\r');
        bytes.append(width, ' ').append(1, '\r').append(text);
        writeAll(fd, bytes);
        shown_ = true;
        shownSeconds_ = seconds;
        blankedWidth_ = std::max(width, row.size());
    } catch (...) {
        // No memory for a few bytes: the line can wait.
    }
}

void ProgressLine::erase(int fd, std::string_view row) noexcept
{
    if (!shown_) {
        return;
    }
    shown_ = false;
    try {
        std::string bytes(1, '\r');
        bytes.append(blankedWidth_, ' ').append(1, '\r').append(row);
        writeAll(fd, bytes);
    } catch (...) {
        // Without memory for the blanks, the row's text at least goes back.
        writeAll(fd, "\r");
        writeAll(fd, row);
    }
}
