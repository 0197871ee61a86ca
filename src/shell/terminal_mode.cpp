#include "shell/terminal_mode.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// The program has one terminal; the handlers of SIGTSTP and SIGCONT read
// these. The quiet mode passes each key on as it comes (so that nothing
// typed ahead is taken as a canonical mode's line or end of input, nor cut)
// and echoes none.
enum Mode : int { kOwn, kQuiet };
int terminalFd = -1;
std::array<termios, 2> modes{};
int readingMode = kOwn;
volatile std::sig_atomic_t inForce = kOwn;

void setMode(int mode)
{
    if (terminalFd < 0 || inForce == mode) {
        return;
    }
    inForce = mode;
    tcsetattr(terminalFd, mode == kOwn ? TCSADRAIN : TCSANOW,
              &modes[static_cast<std::size_t>(mode)]);
}

volatile std::sig_atomic_t continued = 0;

// Sets the mode in force again. Only in the foreground, where the terminal
// may be set without stopping again.
void setAgain(int mode)
{
    if (mode != kOwn && tcgetpgrp(terminalFd) == getpgrp()) {
        tcsetattr(terminalFd, TCSANOW, &modes[static_cast<std::size_t>(mode)]);
    }
}

// Continued after a stop (however it came): the shell may have set its own
// modes meanwhile.
void onContinue(int)
{
    const int savedErrno = errno;
    continued = 1;
    setAgain(inForce);
    errno = savedErrno;
}

// Ctrl-Z: the terminal's own modes for the shell, then the stop itself, and
// after fg the mode in force again.
void onStopKey(int)
{
    const int savedErrno = errno;
    const int mode = inForce;
    if (mode != kOwn) {
        tcsetattr(terminalFd, TCSADRAIN, &modes[kOwn]);
    }
    struct sigaction stopping {};
    struct sigaction ours {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    sigaction(SIGTSTP, &stopping, &ours);
    sigset_t stopKey;
    sigemptyset(&stopKey);
    sigaddset(&stopKey, SIGTSTP);
    // Held while this handler runs: it stops the process once let in.
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stopKey, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    continued = 1;
    setAgain(mode);
    errno = savedErrno;
}

} // namespace

void TerminalMode::take(int fd, Reading reading)
{
    termios own{};
    if (tcgetattr(fd, &own) != 0) {
        return;
    }
    modes[kOwn] = own;
    modes[kQuiet] = own;
    modes[kQuiet].c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modes[kQuiet].c_cc[VMIN] = 1;
    modes[kQuiet].c_cc[VTIME] = 0;
    terminalFd = fd;
    taken_ = true;
    readingMode = reading == Reading::keyByKey ? kQuiet : kOwn;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onContinue;
    sigaction(SIGCONT, &action, nullptr);
    action.sa_handler = onStopKey;
    sigaction(SIGTSTP, &action, nullptr);
}

bool TerminalMode::continuedAfterStop()
{
    const bool was = continued != 0;
    continued = 0;
    return was;
}

TerminalMode::~TerminalMode()
{
    if (!taken_) {
        return;
    }
    setMode(kOwn);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    terminalFd = -1;
}

void TerminalMode::forReading()
{
    setMode(readingMode);
}

void TerminalMode::forWorking()
{
    setMode(kQuiet);
}
