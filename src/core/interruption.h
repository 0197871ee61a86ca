#pragma once

#include "core/fixed_text_error.h"

#include <atomic>
#include <cstddef>

// A person can ask for a long computation to be abandoned (Ctrl-C at a
// terminal). The request is one flag: it may be set from a signal handler,
// and the longest loops of the core look at it once per outer iteration,
// where a relaxed load costs nothing next to the work of the iteration. The
// same look also notices when a sign of progress is due, so a long
// computation can show one without any cost of its own.
// Nothing is stored when Interrupted is thrown, since results are only
// stored once complete.

// The computation, or the wait for input, was abandoned on request.
struct Interrupted : FixedTextError {
    Interrupted() noexcept : FixedTextError("interrupted") {}
};

namespace interruption_detail {
// What the long loops should attend to: one word, so that looking costs a
// single relaxed load however many kinds of request there are.
inline constexpr unsigned kInterrupt = 1;
inline constexpr unsigned kProgressDue = 2;
inline std::atomic<unsigned> pending{0};
// A signal handler may only touch an atomic that needs no lock.
static_assert(std::atomic<unsigned>::is_always_lock_free);
// Called, when set, where a long loop looks at the requests and a timer has
// said that a sign of progress is due (the terminal's progress line). It
// must not throw.
inline void (*progressHook)() noexcept = nullptr;

[[gnu::cold, gnu::noinline]] inline void attend()
{
    if ((pending.load(std::memory_order_relaxed) & kInterrupt) != 0) {
        throw Interrupted{};
    }
    pending.fetch_and(~kProgressDue, std::memory_order_relaxed);
    if (progressHook != nullptr) {
        progressHook();
    }
}
} // namespace interruption_detail

// Safe to call from a signal handler.
inline void requestInterruption() noexcept
{
    interruption_detail::pending.fetch_or(interruption_detail::kInterrupt,
                                          std::memory_order_relaxed);
}

inline void clearInterruption() noexcept
{
    interruption_detail::pending.fetch_and(~interruption_detail::kInterrupt,
                                           std::memory_order_relaxed);
}

inline bool interruptionRequested() noexcept
{
    return (interruption_detail::pending.load(std::memory_order_relaxed) &
            interruption_detail::kInterrupt) != 0;
}

// Safe to call from a signal handler: the hook runs at the next look.
inline void requestProgress() noexcept
{
    interruption_detail::pending.fetch_or(interruption_detail::kProgressDue,
                                          std::memory_order_relaxed);
}

// Sets the function that shows progress when requestProgress was called.
inline void setProgressHook(void (*hook)() noexcept) noexcept
{
    interruption_detail::progressHook = hook;
}

// Throws Interrupted when requested; shows progress when due.
inline void throwIfInterrupted()
{
    if (interruption_detail::pending.load(std::memory_order_relaxed) != 0) [[unlikely]] {
        interruption_detail::attend();
    }
}

// For a long loop whose steps are short (a few arithmetic operations each):
// looks at the requests at every kStepsBetweenLooks-th index only, which
// keeps the look's cost out of sight and its spacing well below a
// millisecond.
inline constexpr std::size_t kStepsBetweenLooks = std::size_t{1} << 14;

inline void throwIfInterruptedAtStep(std::size_t index)
{
    if (index % kStepsBetweenLooks == 0) {
        throwIfInterrupted();
    }
}
