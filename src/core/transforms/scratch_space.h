#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Scratch space for the transforms of a product. Blocks up to kKeptScratch
// values come from a vector the caller keeps across calls, since fresh pages
// cost their faults on every product; larger ones are allocated for the call
// and freed with it, so that no large block stays held between commands.
// A block larger than any before it is fresh memory, which the first long
// product of a run would otherwise fault in 4 KiB at a time (a third of its
// time, 4000 faults of 2 µs for 5·10^5 x 5·10^5): it takes whole huge pages
// (2 MiB) where the system has them. Later blocks are plain, where the
// allocator gives back the pages it keeps: huge pages given back and taken
// again would be cleared again on every product.
inline constexpr std::size_t kKeptScratch = std::size_t{1} << 18;
inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

template <typename Value> class ScratchSpace {
  public:
    ScratchSpace(std::vector<Value>& kept, std::size_t size)
    {
        if (size <= kKeptScratch) {
            if (kept.size() < size) {
                kept.resize(size);
            }
            data_ = kept.data();
        } else {
            // Not zeroed: every user writes before it reads.
            const std::size_t bytes = size * sizeof(Value);
            if (bytes <= largest()) {
                own_.reset(static_cast<Value*>(::operator new(bytes)));
            } else {
                largest() = bytes;
                const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
                own_ = {static_cast<Value*>(::operator new (whole, std::align_val_t{kHugePage})),
                        Release{true}};
#if defined(__linux__) && defined(MADV_HUGEPAGE)
                // Advice only: without huge pages the block works all the same.
                madvise(own_.get(), whole, MADV_HUGEPAGE);
#endif
            }
            data_ = own_.get();
        }
    }

    Value* data()
    {
        return data_;
    }

  private:
    struct Release {
        bool huge = false;
        void operator()(Value* block) const
        {
            if (huge) {
                ::operator delete (block, std::align_val_t{kHugePage});
            } else {
                ::operator delete(block);
            }
        }
    };

    // The largest block this thread has taken in bytes.
    static std::size_t& largest()
    {
        thread_local std::size_t bytes = 0;
        return bytes;
    }

    std::unique_ptr<Value, Release> own_;
    Value* data_ = nullptr;
};
