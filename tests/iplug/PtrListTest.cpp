/*
 * Tests PtrList, a list of pointers that deletes its elements only when asked. It covers insertion
 * order, null for out-of-range reads, growth to 2000 entries, and Empty with and without deletion.
 * Counted raises and lowers a shared counter in its constructor and destructor, so a test can see
 * whether the list deleted anything.
 */
#include "PtrList.h"

#include <gtest/gtest.h>

namespace
{
struct Counted
{
    explicit Counted(int v, int* liveCount) : value(v), live(liveCount) { ++*live; }
    ~Counted() { --*live; }
    int value;
    int* live;
};
} // namespace

TEST(PtrListTest, AddInsertGet)
{
    int a = 1, b = 2, c = 3, d = 4;
    PtrList<int> list;
    EXPECT_EQ(list.Add(&a), &a);
    list.Add(&c);
    list.Insert(1, &b);
    list.Insert(-3, &d); // before the first
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.Get(0), &d);
    EXPECT_EQ(list.Get(1), &a);
    EXPECT_EQ(list.Get(2), &b);
    EXPECT_EQ(list.Get(3), &c);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(4), nullptr);
}

TEST(PtrListTest, GrowsPastOnePage)
{
    PtrList<int> list;
    // Static so the 2000 addresses stay valid for the whole test.
    static int values[2000];
    for (int& v : values)
        ASSERT_NE(list.Add(&v), nullptr);
    ASSERT_EQ(list.GetSize(), 2000);
    EXPECT_EQ(list.Get(1999), &values[1999]);
    EXPECT_EQ(list.Get(0), &values[0]);
}

TEST(PtrListTest, EmptyWithoutDeletionLeavesTheElements)
{
    int live = 0;
    // These are stack objects, so the list must not delete them, and live staying at 2 shows it
    // did not.
    Counted a(1, &live), b(2, &live);
    PtrList<Counted> list;
    list.Add(&a);
    list.Add(&b);
    list.Empty();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(live, 2);
}

TEST(PtrListTest, EmptyWithDeletionDeletesEveryElement)
{
    int live = 0;
    PtrList<Counted> list;
    for (int i = 0; i < 5; ++i)
        list.Add(new Counted(i, &live));
    ASSERT_EQ(live, 5);
    list.Empty(true);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(list.Get(0), nullptr);
}
