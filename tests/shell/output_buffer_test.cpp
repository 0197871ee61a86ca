// The console's pending output: a fixed block filled by copies, written out
// from its front.

#include "shell/output_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(OutputBufferTest, FillsItsBlockAndNoMore)
{
    OutputBuffer buffer(8);
    buffer.append("Result");
    buffer.append(':');
    EXPECT_EQ(buffer.pending(), "Result:");
    EXPECT_EQ(buffer.free(), 1U);
    EXPECT_EQ(buffer.space(2), nullptr) << "no space beyond the block";
    char* space = buffer.space(1);
    ASSERT_NE(space, nullptr);
    *space = ' ';
    buffer.appended(space + 1);
    EXPECT_TRUE(buffer.full());
    EXPECT_EQ(buffer.back(), ' ');
}

// Texts of every length the copies treat apart, each exactly filling the
// block or followed by more: every byte in place, none beyond.
TEST(OutputBufferTest, TextsOfEveryLengthAreCopiedExactly)
{
    std::string all;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + (length + i) % 26);
        }
        OutputBuffer exact(length);
        exact.append(text);
        EXPECT_EQ(exact.pending(), text);
        EXPECT_TRUE(exact.full());
        all += text;
    }
    OutputBuffer buffer(all.size());
    for (std::size_t length = 0, at = 0; length <= 40; at += length, ++length) {
        buffer.append(std::string_view(all).substr(at, length));
    }
    EXPECT_EQ(buffer.pending(), all);
}

// Writing out the complete lines keeps the line begun after them, at the front.
TEST(OutputBufferTest, DropKeepsTheRestAtTheFront)
{
    OutputBuffer buffer(16);
    buffer.append("+X\nStore ");
    buffer.drop(3);
    EXPECT_EQ(buffer.pending(), "Store ");
    EXPECT_EQ(buffer.free(), 10U);
    buffer.drop(buffer.size());
    EXPECT_TRUE(buffer.empty());
}

TEST(OutputBufferTest, InMemoryItGrowsKeepingWhatIsPending)
{
    OutputBuffer buffer;
    EXPECT_TRUE(buffer.full()) << "an empty block is full";
    buffer.growFor(3);
    buffer.append("abc");
    buffer.growFor(100);
    EXPECT_GE(buffer.free(), 100U);
    EXPECT_EQ(buffer.pending(), "abc");
}

} // namespace
