#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Scratch space for the transforms of a product. Blocks up to kKeptScratch
// values come from a vector the caller keeps across calls, since fresh pages
// cost their faults on every product; larger ones are allocated for the call
// and freed with it, so that no large block stays held between commands.
inline constexpr std::size_t kKeptScratch = std::size_t{1} << 18;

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
            own_ = std::make_unique_for_overwrite<Value[]>(size);
            data_ = own_.get();
        }
    }

    Value* data() { return data_; }

  private:
    std::unique_ptr<Value[]> own_;
    Value* data_ = nullptr;
};
