/*
 * Connects the work timer to one console. The first tickFor stores the console in a file-level
 * pointer, installs attendToWorkingConsole as the progress hook, then enables and starts the
 * timer. After that, waiting and working pause and restart the progress line and the timer
 * together.
 */
#include "shell/work_progress.h"

#include "core/interruption.h"
#include "shell/console.h"
#include "shell/work_timer.h"

namespace {

// The console the work timer attends to: the program has one.
Console* workingConsole = nullptr;

void attendToWorkingConsole() noexcept
{
    if (workingConsole != nullptr) {
        workingConsole->attendWhileWorking();
    }
}

} // namespace

void WorkProgress::tickFor(Console& console)
{
    // A second call changes nothing, so the first console stays the one attended.
    if (ticking_) {
        return;
    }
    ticking_ = true;
    workingConsole = &console;
    setProgressHook(attendToWorkingConsole);
    enableWorkTimer();
    startWorkTimer();
}

void WorkProgress::waiting() noexcept
{
    line_.pause();
    if (ticking_) {
        stopWorkTimer();
    }
}

void WorkProgress::working()
{
    line_.start();
    if (ticking_) {
        startWorkTimer();
    }
}
