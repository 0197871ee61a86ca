#pragma once

#include "core/transforms/large_blocks.h"

#include <cstddef>

// Scratch space for the transforms of a product: a block each caller keeps
// across calls (thread_local), so that only the first product of a size
// pays for fresh pages and every later one runs on memory already mapped.
// It grows to the largest size asked, at most a few times the longest
// product's 2^20 points (16 MiB for two double-precision transforms), and
// is never zeroed: every user writes before it reads. What reserve returns
// serves until the next call of reserve.
template <typename Value> class ScratchSpace {
  public:
    ScratchSpace() = default;
    ScratchSpace(const ScratchSpace&) = delete;
    ScratchSpace& operator=(const ScratchSpace&) = delete;
    ~ScratchSpace() { release(); }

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
