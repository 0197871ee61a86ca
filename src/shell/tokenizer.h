#pragma once

#include "core/interruption.h"
#include "shell/console.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// How the input splits into items: runs of bytes between separators. The
// readers (shell/reading.h) take items through these, a buffered run at a
// time.

// Whitespace separates items: blanks, tabs, line ends (carriage returns too).
inline bool isSeparator(unsigned char c)
{
    // One test of a bit mask: the scans of the input run this for every byte.
    constexpr std::uint64_t kSeparators = (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') |
                                          (1ULL << '\r') | (1ULL << '\v') | (1ULL << '\f');
    return c <= ' ' && ((kSeparators >> c) & 1U) != 0;
}

// Whether text holds no item: separators only, or nothing.
inline bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isSeparator(static_cast<unsigned char>(c)); });
}

// Eight input bytes at once, the first in the lowest byte: the scans of
// the input look at eight bytes a step where that many are at hand, so that
// where an item ends costs no branch per byte, whose exit, mispredicted at
// every item, would cost more than the item's bytes.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
inline std::uint64_t loadEightBytes(const char* at)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}
// The high bit set in the first byte below `bound` (at most 0x80), and
// perhaps in some after it, never in one before it; zero when no byte is
// below bound.
inline std::uint64_t bytesBelow(std::uint64_t bytes, unsigned char bound)
{
    return (bytes - bound * kEachByte) & ~bytes & (0x80 * kEachByte);
}

// The length of the run of separators, or of other bytes, that text begins with.
inline std::size_t separatorRun(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && isSeparator(static_cast<unsigned char>(text[n]))) {
        ++n;
    }
    return n;
}
inline std::size_t itemRun(std::string_view text)
{
    std::size_t n = 0;
    // Every separator is below '!': only such a byte is looked at alone.
    while (text.size() - n >= sizeof(std::uint64_t)) {
        const std::uint64_t low = bytesBelow(loadEightBytes(text.data() + n), '!');
        if (low == 0) {
            n += sizeof(std::uint64_t);
            continue;
        }
        n += static_cast<std::size_t>(std::countr_zero(low)) / 8;
        if (isSeparator(static_cast<unsigned char>(text[n]))) {
            return n;
        }
        ++n;
    }
    while (n < text.size() && !isSeparator(static_cast<unsigned char>(text[n]))) {
        ++n;
    }
    return n;
}

// Skips separators and returns the first byte of the next item, without
// taking it; throws EndOfInput if the input ends first.
unsigned char skipToItemAcrossReads(Console& console);
inline unsigned char skipToItem(Console& console)
{
    // The usual case, inline: the next item is already buffered.
    const std::string_view input = console.buffered();
    const std::size_t blanks = separatorRun(input);
    if (blanks < input.size() && !interruptionRequested()) {
        console.advance(blanks);
        return static_cast<unsigned char>(input[blanks]);
    }
    return skipToItemAcrossReads(console);
}
