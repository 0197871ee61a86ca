#include "shell/interrupt_key.h"

#include "core/interruption.h"

#include <cerrno>
#include <csignal>
#include <sys/select.h>

namespace {

void onInterruptKey(int)
{
    requestInterruption();
}

// Blocks SIGINT for as long as it lives, remembering the mask to wait with.
struct InterruptKeyHeld {
    sigset_t previous;
    sigset_t whileWaiting;

    InterruptKeyHeld()
    {
        sigset_t interruptOnly;
        sigemptyset(&interruptOnly);
        sigaddset(&interruptOnly, SIGINT);
        sigprocmask(SIG_BLOCK, &interruptOnly, &previous);
        whileWaiting = previous;
        sigdelset(&whileWaiting, SIGINT);
    }
    ~InterruptKeyHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    InterruptKeyHeld(const InterruptKeyHeld&) = delete;
    InterruptKeyHeld& operator=(const InterruptKeyHeld&) = delete;
};

} // namespace

void catchInterruptKey()
{
    struct sigaction action {};
    action.sa_handler = onInterruptKey;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for input must end when the key is pressed.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool waitForInput(int fd)
{
    const InterruptKeyHeld held;
    throwIfInterrupted();
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // Lets SIGINT in only for the wait itself, atomically.
    const int ready = pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &held.whileWaiting);
    if (ready < 0 && errno == EINTR) {
        throwIfInterrupted();
        return false;
    }
    // Readable, or broken: the read that follows reports which.
    return true;
}
