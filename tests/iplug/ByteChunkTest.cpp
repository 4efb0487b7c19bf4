/*
 * Checks ByteChunk's little-endian writes, its bounds-checked reads, and Resize. Put returns the
 * new size (4, then 4 + 8 = 12) and Get returns the offset just past the value read, or -1 when
 * the value does not fit.
 */
#include "ByteChunk.h"

#include <gtest/gtest.h>

namespace
{
TEST(ByteChunkTest, ValuesAreLittleEndian)
{
    ByteChunk chunk;
    EXPECT_EQ(nullptr, chunk.GetData());
    EXPECT_EQ(4, chunk.PutInt32(0x70666674));
    EXPECT_EQ(12, chunk.PutDouble(1.0));
    const uint8_t expected[12] = {0x74, 0x66, 0x66, 0x70, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], chunk.GetData()[i]) << "byte " << i;
}

TEST(ByteChunkTest, ReadsAnswerMinusOneWhenTooShort)
{
    ByteChunk chunk;
    chunk.PutInt32(-5);
    int32_t v = 0;
    double d = 0.0;
    EXPECT_EQ(4, chunk.GetInt32(&v, 0));
    EXPECT_EQ(-5, v);
    EXPECT_EQ(-1, chunk.GetInt32(&v, 1));
    EXPECT_EQ(-1, chunk.GetInt32(&v, -1));
    EXPECT_EQ(-1, chunk.GetDouble(&d, 0));
    // An offset of 2147483646 plus 4 bytes would overflow a 32-bit int, so the length check must
    // not add them naively.
    EXPECT_EQ(-1, chunk.GetBytes(&v, 4, 2147483646)); // no overflow in the bounds check
}

TEST(ByteChunkTest, ResizeZeroesNewBytes)
{
    ByteChunk chunk;
    chunk.PutInt32(-1);
    // Resize keeps the first four bytes and fills the new four with zero, so reading at offset 4
    // gives 0.
    ASSERT_TRUE(chunk.Resize(8));
    int32_t v = 1;
    EXPECT_EQ(8, chunk.GetInt32(&v, 4));
    EXPECT_EQ(0, v);
    chunk.Clear();
    EXPECT_EQ(0, chunk.Size());
}
} // namespace
