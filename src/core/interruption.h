#pragma once

#include <atomic>
#include <stdexcept>

// A person can ask for a long computation to be abandoned (Ctrl-C at a
// terminal). The request is one flag: it may be set from a signal handler,
// and the longest loops of the core look at it once per outer iteration,
// where a relaxed load costs nothing next to the work of the iteration.
// Nothing is stored when Interrupted is thrown, since results are only
// stored once complete.

// The computation, or the wait for input, was abandoned on request.
struct Interrupted : std::runtime_error {
    Interrupted() : std::runtime_error("interrupted") {}
};

namespace interruption_detail {
inline std::atomic<bool> requested{false};
// A signal handler may only touch an atomic that needs no lock.
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace interruption_detail

// Safe to call from a signal handler.
inline void requestInterruption() noexcept
{
    interruption_detail::requested.store(true, std::memory_order_relaxed);
}

inline void clearInterruption() noexcept
{
    interruption_detail::requested.store(false, std::memory_order_relaxed);
}

inline bool interruptionRequested() noexcept
{
    return interruption_detail::requested.load(std::memory_order_relaxed);
}

inline void throwIfInterrupted()
{
    if (interruptionRequested()) {
        throw Interrupted{};
    }
}
