/*
 * Produces the work ticks with a real-time interval timer whose SIGALRM handler only requests
 * progress. Starting gives the first expiry and each repeat the same period; stopping sets both to
 * zero.
 */
#include "shell/work_timer.h"

#include "core/interruption.h"

#include <csignal>
#include <sys/time.h>

namespace {

void onTick(int)
{
    requestProgress();
}

void setTimer(long microseconds)
{
    itimerval timer{};
    timer.it_value.tv_usec = microseconds;
    timer.it_interval.tv_usec = microseconds;
    // An all-zero itimerval disarms ITIMER_REAL, which is how stopWorkTimer ends the ticks.
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace

void enableWorkTimer()
{
    struct sigaction action {};
    action.sa_handler = onTick;
    sigemptyset(&action.sa_mask);
    // Reads and writes that a tick lands in simply go on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
}

void startWorkTimer()
{
    setTimer(kWorkTickMilliseconds * 1000);
}

void stopWorkTimer()
{
    setTimer(0);
}
