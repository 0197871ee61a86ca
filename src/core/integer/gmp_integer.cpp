#include "core/integer/gmp_integer.h"

#include "core/interruption.h"

#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

// Why a jump, and what it may and may not do.
//
// GMP's manual leaves no way for its allocation functions to fail: they must
// return memory or not return, and a C++ exception or a longjmp out of them
// "will have undefined results". An exception thrown through GMP's C frames
// would also rely on unwind tables that C code need not have. A
// longjmp is defined by C and C++ as long as the frames it leaves hold no
// C++ object whose destructor would have run, which holds here: the jump
// goes from the allocation function (no such objects) through GMP's frames
// to runGuarded (none either). What the manual leaves undefined is the state
// of GMP's own data after such a call, so that data is never used again: a
// guarded call writes only outputs it initialised itself, every block GMP
// obtained inside it is on a list and freed after the jump, and the outputs
// are forgotten unread. GMP keeps no other state between calls (its
// temporaries live in those blocks or on the stack the jump leaves).

struct GmpInteger::Value {
    mpz_t z{};
    // Set inside the guarded call that made the value, unset when that call
    // ran out of memory (its blocks already released).
    bool initialised = false;

    Value() = default;
    ~Value()
    {
        if (initialised) {
            mpz_clear(z);
        }
    }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
};

namespace {

using Value = GmpInteger::Value;

// Every block given to GMP starts with this header: while the guarded call
// that obtained it runs, the block is on that call's list.
struct alignas(std::max_align_t) Block {
    Block* previous = nullptr;
    Block* next = nullptr;
};

// The guarded call running on this thread, if any.
class Guard {
  public:
    Guard() { tracked_.previous = tracked_.next = &tracked_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    std::jmp_buf* landing = nullptr;

    void track(Block* block) noexcept
    {
        if (landing == nullptr) {
            return;
        }
        block->next = &tracked_;
        block->previous = tracked_.previous;
        tracked_.previous->next = block;
        tracked_.previous = block;
    }
    static void untrack(Block* block) noexcept
    {
        if (block->previous != nullptr) {
            block->previous->next = block->next;
            block->next->previous = block->previous;
        }
    }
    // After a call that finished: its blocks live on, owned by its outputs.
    void forgetTracked() noexcept
    {
        for (Block* block = tracked_.next; block != &tracked_;) {
            Block* const next = block->next;
            block->previous = block->next = nullptr;
            block = next;
        }
        tracked_.previous = tracked_.next = &tracked_;
    }
    // After a call that ran out of memory: nothing of it is used again.
    void releaseTracked() noexcept
    {
        for (Block* block = tracked_.next; block != &tracked_;) {
            Block* const next = block->next;
            ::operator delete(block);
            block = next;
        }
        tracked_.previous = tracked_.next = &tracked_;
    }

  private:
    Block tracked_; // the list's sentinel
};

thread_local Guard guard;

// Every GMP call that may allocate is guarded, so the abort cannot happen;
// were one not, ending the process is all that GMP's manual allows.
[[noreturn]] void leaveGuardedCall() noexcept
{
    if (guard.landing == nullptr) {
        std::abort();
    }
    std::longjmp(*guard.landing, 1);
}

} // namespace

// GMP's allocation functions: operator new's nothrow form (so a test's
// replacement of operator new sees GMP's allocations too), never throwing.
extern "C" {

static void* gmpAllocate(std::size_t size) noexcept
{
    void* const memory = ::operator new(sizeof(Block) + size, std::nothrow);
    if (memory == nullptr) {
        leaveGuardedCall();
    }
    Block* const block = new (memory) Block;
    guard.track(block);
    return block + 1;
}

static void gmpRelease(void* memory, std::size_t) noexcept
{
    Block* const block = static_cast<Block*>(memory) - 1;
    Guard::untrack(block);
    ::operator delete(block);
}

static void* gmpReallocate(void* old, std::size_t oldSize, std::size_t newSize) noexcept
{
    void* const fresh = gmpAllocate(newSize);
    std::memcpy(fresh, old, std::min(oldSize, newSize));
    gmpRelease(old, oldSize);
    return fresh;
}

} // extern "C"

namespace {

void useGuardedAllocation()
{
    static const bool installed = [] {
        mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpRelease);
        return true;
    }();
    (void)installed;
}

// One GMP call: its inputs, and its outputs, initialised by the call itself.
struct Call {
    void (*operation)(Call&) = nullptr;
    std::shared_ptr<const Value> a;
    std::shared_ptr<const Value> b;
    std::span<const std::uint64_t> positive;
    std::span<const std::uint64_t> negative;
    std::shared_ptr<Value> first = std::make_shared<Value>();
    std::shared_ptr<Value> second = std::make_shared<Value>();
};

// Runs the call, false when memory ran out inside GMP (its blocks then
// released, its outputs left uninitialised). No C++ object with a destructor
// lives in this frame, which the jump returns to.
bool runGuarded(Call& call) noexcept
{
    std::jmp_buf landing;
    if (setjmp(landing) != 0) {
        guard.landing = nullptr;
        guard.releaseTracked();
        call.first->initialised = false;
        call.second->initialised = false;
        return false;
    }
    guard.landing = &landing;
    mpz_init(call.first->z);
    call.first->initialised = true;
    mpz_init(call.second->z);
    call.second->initialised = true;
    call.operation(call);
    guard.landing = nullptr;
    guard.forgetTracked();
    return true;
}

void runHere(Call& call)
{
    if (!runGuarded(call)) {
        throw std::bad_alloc();
    }
}

// Operands of at least this many bits make a call long enough to run on the
// worker thread: a gcd there takes about 4 ms, a division less.
constexpr std::size_t kLongCallBits = std::size_t{1} << 17;

// How often a thread waiting for a long call looks at the interruption request.
constexpr auto kLookEvery = std::chrono::milliseconds(1);

struct LongCall {
    Call call;
    bool succeeded = false;
    bool done = false;
};

// The thread long calls run on, one at a time, started at the first and
// kept, so its memory stays warm from one call to the next; ended at exit,
// after the call it may still be finishing for nobody.
class Worker {
  public:
    Worker() : thread_([this] { serve(); }) {}
    ~Worker()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Hands the call over once the worker is free, and waits for its end;
    // both waits end with Interrupted when that is requested. An abandoned
    // call finishes on the worker, which then releases all it holds; the next
    // call waits for that, so at most one call's memory is held unseen.
    void run(const std::shared_ptr<LongCall>& job)
    {
        std::unique_lock lock(mutex_);
        waitUntil(lock, [&] { return next_ == nullptr && !busy_; });
        next_ = job;
        changed_.notify_all();
        waitUntil(lock, [&] { return job->done; });
        if (!job->succeeded) {
            throw std::bad_alloc();
        }
    }

  private:
    template <typename Condition> void waitUntil(std::unique_lock<std::mutex>& lock, Condition met)
    {
        while (!changed_.wait_for(lock, kLookEvery, met)) {
            lock.unlock();
            throwIfInterrupted();
            lock.lock();
        }
    }

    void serve() noexcept
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return next_ != nullptr || stopping_; });
            if (next_ == nullptr) {
                return;
            }
            std::shared_ptr<LongCall> job = std::move(next_);
            next_ = nullptr;
            busy_ = true;
            lock.unlock();
            const bool succeeded = runGuarded(job->call);
            lock.lock();
            job->succeeded = succeeded;
            job->done = true;
            lock.unlock();
            job.reset(); // the last hold of an abandoned call
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<LongCall> next_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

void runAway(const std::shared_ptr<LongCall>& job)
{
    Worker* worker = nullptr;
    try {
        static Worker instance;
        worker = &instance;
    } catch (const std::system_error&) {
        // No thread to be had: the call runs here, not interruptible.
        runHere(job->call);
        return;
    }
    worker->run(job);
}

// The outputs of a call on a and b, run here or away by their size.
std::shared_ptr<LongCall> runOn(void (*operation)(Call&), const std::shared_ptr<const Value>& a,
                                const std::shared_ptr<const Value>& b)
{
    useGuardedAllocation();
    auto job = std::make_shared<LongCall>();
    job->call.operation = operation;
    job->call.a = a;
    job->call.b = b;
    const std::size_t bits = std::max(mpz_sizeinbase(a->z, 2), mpz_sizeinbase(b->z, 2));
    if (bits >= kLongCallBits) {
        runAway(job);
    } else {
        runHere(job->call);
    }
    return job;
}

void importDifference(Call& call)
{
    mpz_import(call.first->z, call.positive.size(), -1, sizeof(std::uint64_t), 0, 0,
               call.positive.data());
    mpz_import(call.second->z, call.negative.size(), -1, sizeof(std::uint64_t), 0, 0,
               call.negative.data());
    mpz_sub(call.first->z, call.first->z, call.second->z);
}

void gcdOf(Call& call)
{
    mpz_gcd(call.first->z, call.a->z, call.b->z);
}

void quotientAndRemainder(Call& call)
{
    mpz_tdiv_qr(call.first->z, call.second->z, call.a->z, call.b->z);
}

} // namespace

GmpInteger::GmpInteger(std::span<const std::uint64_t> positive,
                       std::span<const std::uint64_t> negative)
{
    useGuardedAllocation();
    Call call;
    call.operation = importDifference;
    call.positive = positive;
    call.negative = negative;
    runHere(call);
    value_ = std::move(call.first);
}

int GmpInteger::sign() const
{
    return mpz_sgn(value_->z);
}

std::size_t GmpInteger::bitLength() const
{
    return sign() == 0 ? 0 : mpz_sizeinbase(value_->z, 2);
}

void GmpInteger::magnitudeTo(std::span<std::uint64_t> words) const
{
    // Into the caller's words, so GMP allocates nothing here.
    if (sign() != 0) {
        mpz_export(words.data(), nullptr, -1, sizeof(std::uint64_t), 0, 0, value_->z);
    }
}

GmpInteger gcd(const GmpInteger& a, const GmpInteger& b)
{
    return GmpInteger(std::move(runOn(gcdOf, a.value_, b.value_)->call.first));
}

std::optional<GmpInteger> exactQuotient(const GmpInteger& a, const GmpInteger& b)
{
    if (b.sign() == 0) {
        return std::nullopt;
    }
    const std::shared_ptr<LongCall> job = runOn(quotientAndRemainder, a.value_, b.value_);
    if (mpz_sgn(job->call.second->z) != 0) {
        return std::nullopt;
    }
    return GmpInteger(std::move(job->call.first));
}
