#include "shell/terminal_mode.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// The program has one terminal; the handler of SIGCONT reads these.
enum Mode : int { kOwn, kWorking, kKeyByKey };
int terminalFd = -1;
std::array<termios, 3> modes{};
int readingMode = kOwn;
volatile std::sig_atomic_t inForce = kOwn;

void setMode(int mode)
{
    if (terminalFd < 0 || inForce == mode) {
        return;
    }
    inForce = mode;
    tcsetattr(terminalFd, mode == kOwn ? TCSADRAIN : TCSANOW, &modes[static_cast<std::size_t>(mode)]);
}

// Continued after a stop: the shell set its own modes meanwhile. Only in
// the foreground, where the terminal may be set without stopping again.
void onContinue(int)
{
    const int savedErrno = errno;
    const int mode = inForce;
    if (mode != kOwn && tcgetpgrp(terminalFd) == getpgrp()) {
        tcsetattr(terminalFd, TCSANOW, &modes[static_cast<std::size_t>(mode)]);
    }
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
    modes[kWorking] = own;
    modes[kWorking].c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    modes[kKeyByKey] = own;
    modes[kKeyByKey].c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes[kKeyByKey].c_cc[VMIN] = 1;
    modes[kKeyByKey].c_cc[VTIME] = 0;
    terminalFd = fd;
    readingMode = reading == Reading::keyByKey ? kKeyByKey : kOwn;
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
}

TerminalMode::~TerminalMode()
{
    setMode(kOwn);
}

void TerminalMode::forReading()
{
    setMode(readingMode);
}

void TerminalMode::forWorking()
{
    setMode(readingMode == kKeyByKey ? kKeyByKey : kWorking);
}
