#include "HeapBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::vector<std::size_t> requests;

void* failingRealloc(void*, std::size_t size)
{
    requests.push_back(size);
    return nullptr;
}

void* failingMalloc(std::size_t size)
{
    requests.push_back(size);
    return nullptr;
}

// Lets the allocator fail for the length of one test.
class FailingAllocator
{
public:
    FailingAllocator()
    {
        requests.clear();
        HeapBuffer::SetAllocatorForTesting(failingRealloc, failingMalloc);
    }
    ~FailingAllocator() { HeapBuffer::SetAllocatorForTesting(nullptr, nullptr); }
};
} // namespace

TEST(HeapBufferTest, StartsEmpty)
{
    HeapBuffer buffer;
    EXPECT_EQ(buffer.Get(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetAllocatedSize(), 0);
}

TEST(HeapBufferTest, AllocationSizes)
{
    struct Case
    {
        int granularity;
        std::vector<int> sizes;     // resized to in turn, without shrinking
        std::vector<int> allocated; // after each step
    };
    const std::vector<Case> cases = {
        // whole pages less 96 bytes of allocator overhead
        {4096, {1, 5000}, {4000, 8096}},
        {4096, {1, 4000, 4001}, {4000, 4000, 8096}},
        // big sizes grow by half their size, in pages
        {4096, {100000}, {147360}},
        // the step is capped at 4 MiB
        {4096, {20000000}, {24190880}},
        // below a page: size plus max(size / 2, granularity)
        {128, {1, 300, 1000}, {129, 450, 1500}},
    };
    for (const Case& c : cases)
    {
        HeapBuffer buffer(c.granularity);
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            ASSERT_NE(buffer.Resize(c.sizes[i], false), nullptr);
            EXPECT_EQ(buffer.GetSize(), c.sizes[i]);
            EXPECT_EQ(buffer.GetAllocatedSize(), c.allocated[i])
                << "granularity " << c.granularity << " size " << c.sizes[i];
        }
    }
}

TEST(HeapBufferTest, ResizeToZeroFreesTheMemory)
{
    HeapBuffer buffer;
    buffer.Resize(100);
    EXPECT_EQ(buffer.Resize(0), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.GetAllocatedSize(), 0);

    buffer.Resize(100);
    EXPECT_EQ(buffer.Resize(0, false), nullptr); // without shrinking only the used size goes
    EXPECT_EQ(buffer.GetAllocatedSize(), 4000);
    EXPECT_EQ(buffer.Resize(-5), nullptr); // negative counts as 0
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST(HeapBufferTest, ShrinksOnlyBelowTheMark)
{
    HeapBuffer buffer(128);
    buffer.Resize(1000); // allocation 1500, mark max(1, min(750, 1500 - 512)) = 750
    ASSERT_EQ(buffer.GetAllocatedSize(), 1500);
    buffer.Resize(800);
    EXPECT_EQ(buffer.GetAllocatedSize(), 1500);
    buffer.Resize(700); // below the mark: reallocated for 700
    EXPECT_EQ(buffer.GetAllocatedSize(), 1050);
    buffer.Resize(100, false);
    EXPECT_EQ(buffer.GetAllocatedSize(), 1050);
}

TEST(HeapBufferTest, KeepsTheContentsAcrossGrowth)
{
    HeapBuffer buffer;
    auto* bytes = static_cast<unsigned char*>(buffer.Resize(3000));
    for (int i = 0; i < 3000; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    bytes = static_cast<unsigned char*>(buffer.Resize(50000));
    ASSERT_NE(bytes, nullptr);
    bool same = true;
    for (int i = 0; i < 3000; ++i)
        same = same && bytes[i] == static_cast<unsigned char>(i * 7);
    EXPECT_TRUE(same);
}

// A failed allocation used to set the used size anyway, so later writes ran past the block.
TEST(HeapBufferTest, FailedAllocationChangesNothing)
{
    HeapBuffer buffer;
    void* data = buffer.Resize(100);
    std::memset(data, 0xAB, 100);
    {
        FailingAllocator failing;
        EXPECT_EQ(buffer.Resize(10000), nullptr);
    }
    EXPECT_EQ(buffer.GetSize(), 100);
    EXPECT_EQ(buffer.GetAllocatedSize(), 4000);
    EXPECT_EQ(buffer.Get(), data);
    EXPECT_EQ(static_cast<unsigned char*>(buffer.Get())[99], 0xAB);
}

// newSize + 96 + step overflowed an int near INT_MAX.
TEST(HeapBufferTest, SizeArithmeticDoesNotOverflow)
{
    for (int granularity : {4096, 16})
    {
        HeapBuffer buffer(granularity);
        FailingAllocator failing;
        EXPECT_EQ(buffer.Resize(INT_MAX - 10), nullptr);
        ASSERT_FALSE(requests.empty());
        for (std::size_t request : requests)
        {
            EXPECT_GE(request, static_cast<std::size_t>(INT_MAX - 10));
            EXPECT_LE(request, static_cast<std::size_t>(INT_MAX));
        }
        EXPECT_EQ(buffer.GetSize(), 0);
    }
}
