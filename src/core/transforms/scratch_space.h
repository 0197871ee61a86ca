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
// Those are whole huge pages (2 MiB) where the system has them: the first
// long product of a run otherwise takes a fault per 4 KiB it writes, a
// third of its time (4000 faults of 2 µs for 5·10^5 x 5·10^5).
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
            const std::size_t bytes =
                (size * sizeof(Value) + kHugePage - 1) / kHugePage * kHugePage;
            own_.reset(static_cast<Value*>(::operator new (bytes, std::align_val_t{kHugePage})));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            // Advice only: without huge pages the block works all the same.
            madvise(own_.get(), bytes, MADV_HUGEPAGE);
#endif
            data_ = own_.get();
        }
    }

    Value* data()
    {
        return data_;
    }

  private:
    struct Release {
        void operator()(Value* block) const
        {
            ::operator delete (block, std::align_val_t{kHugePage});
        }
    };
    std::unique_ptr<Value, Release> own_;
    Value* data_ = nullptr;
};
