#pragma once

#include "core/interruption.h"
#include "shell/console.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
