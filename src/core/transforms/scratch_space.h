#pragma once

#include "core/transforms/large_blocks.h"

#include <cstddef>

// Scratch space for the transforms of a product: a block each caller keeps
// across calls (thread_local), so that only the first product of a size
// pays for fresh pages and every later one runs on memory already mapped.
// It grows to the largest size asked and is never zeroed: every user writes
// before it reads. One ScratchSpace at a time may use a KeptScratch.
inline constexpr std::size_t kKeptScratchBytes = std::size_t{64} << 20;

template <typename Value> class KeptScratch {
  public:
    KeptScratch() = default;
    KeptScratch(const KeptScratch&) = delete;
    KeptScratch& operator=(const KeptScratch&) = delete;
    ~KeptScratch() { release(); }

    Value* reserve(std::size_t size)
    {
        if (size > capacity_) {
            release();
            block_ = static_cast<Value*>(allocateBlock(size * sizeof(Value)));
            capacity_ = size;
        }
        return block_;
    }

  private:
    void release() noexcept
    {
        if (block_ != nullptr) {
            freeBlock(block_, capacity_ * sizeof(Value));
            block_ = nullptr;
            capacity_ = 0;
        }
    }

    Value* block_ = nullptr;
    std::size_t capacity_ = 0;
};

// The call's scratch: from the kept block, or for a block beyond
// kKeptScratchBytes its own, given back with it, so that no product holds
// more than that between commands.
template <typename Value> class ScratchSpace {
  public:
    ScratchSpace(KeptScratch<Value>& kept, std::size_t size)
        : own_(size * sizeof(Value) > kKeptScratchBytes ? size : 0),
          data_(own_ != 0 ? static_cast<Value*>(allocateBlock(own_ * sizeof(Value)))
                          : kept.reserve(size))
    {
    }
    ScratchSpace(const ScratchSpace&) = delete;
    ScratchSpace& operator=(const ScratchSpace&) = delete;
    ~ScratchSpace()
    {
        if (own_ != 0) {
            freeBlock(data_, own_ * sizeof(Value));
        }
    }

    Value* data() { return data_; }

  private:
    std::size_t own_;
    Value* data_;
};
