// The console's pending output: a fixed block filled by copies, written out
// from its front.

#include "shell/output_buffer.h"

#include <gtest/gtest.h>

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
