#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Output not yet written out: the first size() bytes of a block whose rest is
// free, so that writing is a copy, with no size kept twice. Over file
// descriptors the block is made once and never grows, so that writing needs
// no fresh memory; in memory it grows with the output.
class OutputBuffer {
  public:
    // An empty block, for output kept in memory.
    OutputBuffer() = default;
    // A block of the given size, for output written out whenever it is full.
    explicit OutputBuffer(std::size_t blockSize) : block_(blockSize, '\0') {}

    std::string_view pending() const { return {block_.data(), size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Requires !empty().
    char back() const { return block_[size_ - 1]; }
    std::size_t free() const { return block_.size() - size_; }
    bool full() const { return size_ == block_.size(); }

    // Appends text; requires text.size() <= free().
    void append(std::string_view text)
    {
        char* const to = block_.data() + size_;
        const std::size_t n = text.size();
        // Prompts and messages, mostly 8 to 32 bytes, are written for every
        // item read: two overlapping moves of fixed size each, with no call.
        if (n >= 16 && n <= 32) {
            copyFixed<16>(to, text.data(), n);
        } else if (n >= 8 && n < 16) {
            copyFixed<8>(to, text.data(), n);
        } else {
            std::char_traits<char>::copy(to, text.data(), n);
        }
        size_ += n;
    }
    // Requires !full().
    void append(char c) { block_[size_++] = c; }
    // Space for count bytes at the end, if that many are free (nullptr if
    // not), to be filled and handed over with appended(end) before any
    // other append.
    char* space(std::size_t count) { return count <= free() ? block_.data() + size_ : nullptr; }
    void appended(const char* end) { size_ = static_cast<std::size_t>(end - block_.data()); }

    // Forgets the first count pending bytes; the rest moves to the start.
    void drop(std::size_t count)
    {
        std::char_traits<char>::move(block_.data(), block_.data() + count, size_ - count);
        size_ -= count;
    }
    void clear() { size_ = 0; }
    // In memory: a larger block, with room for at least `more` bytes beyond
    // the pending ones.
    void growFor(std::size_t more) { block_.resize(std::max(2 * block_.size(), size_ + more)); }

  private:
    // Copies n bytes (Size to 2 * Size of them) as a first and a last Size bytes.
    template <std::size_t Size> static void copyFixed(char* to, const char* from, std::size_t n)
    {
        char first[Size];
        char last[Size];
        std::memcpy(first, from, Size);
        std::memcpy(last, from + n - Size, Size);
        std::memcpy(to, first, Size);
        std::memcpy(to + n - Size, last, Size);
    }

    std::string block_;
    std::size_t size_ = 0;
};
