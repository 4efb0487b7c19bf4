#include "HeapBuffer.h"

#include <gtest/gtest.h>

TEST(HeapBufferTest, StartsEmpty)
{
    HeapBuffer buffer;
    EXPECT_EQ(buffer.Get(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
}
