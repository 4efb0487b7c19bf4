/*
 * Pins down the edge rules of IRECT. Only the all-zero rectangle counts as empty. Contains
 * includes the left and top edges but not the right and bottom. Overlaps is not symmetric for
 * rectangles that only touch. Midpoints truncate towards zero.
 */
#include "IRECT.h"

#include <gtest/gtest.h>

TEST(IRECTTest, OnlyAllZerosIsEmpty)
{
    EXPECT_TRUE(IRECT().Empty());
    EXPECT_TRUE(IRECT(0, 0, 0, 0).Empty());
    EXPECT_FALSE(IRECT(-5, 0, 0, 0).Empty());
    EXPECT_FALSE(IRECT(3, 3, 3, 3).Empty()); // no extent, still not empty
}

TEST(IRECTTest, ContainsIsHalfOpen)
{
    struct Case
    {
        IRECT r;
        int x, y;
        bool expected;
    };
    // A 1x1 rectangle holds only its top-left point, and the all-zero rectangle holds nothing, not
    // even (0, 0).
    const Case cases[] = {
        {{0, 0, 1, 1}, 0, 0, true},       {{0, 0, 1, 1}, 1, 0, false},   {{0, 0, 1, 1}, 0, 1, false},
        {{0, 0, 0, 0}, 0, 0, false},      {{-5, -5, 5, 5}, -5, 4, true}, {{-5, -5, 5, 5}, 5, 4, false},
        {{10, 20, 30, 40}, 9, 25, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.Contains(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(IRECTTest, OverlapsCountsTouchingFromOneSideOnly)
{
    const IRECT a(0, 0, 10, 10);
    const IRECT right(10, 0, 20, 10);
    const IRECT below(0, 10, 10, 20);
    // a's right edge at 10 touches right's left edge. This counts as overlap from a's side but not
    // from right's.
    EXPECT_TRUE(a.Overlaps(right));
    EXPECT_FALSE(right.Overlaps(a));
    EXPECT_TRUE(a.Overlaps(below));
    EXPECT_FALSE(below.Overlaps(a));
    EXPECT_TRUE(a.Overlaps(IRECT(5, 5, 15, 15)));
    EXPECT_FALSE(a.Overlaps(IRECT(11, 0, 20, 10)));
    EXPECT_FALSE(a.Overlaps(IRECT()));
    EXPECT_FALSE(IRECT().Overlaps(IRECT()));
}

TEST(IRECTTest, IntersectionAndUnion)
{
    struct Case
    {
        IRECT a, b, intersection, unionOf;
    };
    // Disjoint rectangles intersect to the empty rectangle, and Union ignores an empty operand
    // instead of stretching to include (0, 0).
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {}, {}, {0, 0, 10, 10}},
        {{}, {2, 3, 4, 5}, {}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {}, {0, 0, 30, 30}},
        // touching: the intersection has no area yet is not the empty rectangle
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a.Intersect(c.b), c.intersection);
        EXPECT_EQ(c.a.Union(c.b), c.unionOf);
    }
}

TEST(IRECTTest, MidpointsTruncateTowardsZero)
{
    // The expected values match (L + R) / 2 truncated: (-3 + 0) / 2 = -1.5 gives -1, not -2; (52 +
    // 98) / 2 = 75; (1 + 2) / 2 = 1.5 gives 1.
    EXPECT_EQ(IRECT(-3, -3, 0, 0).MidX(), -1);
    EXPECT_EQ(IRECT(-3, -3, 0, 0).MidY(), -1);
    EXPECT_EQ(IRECT(52, 177, 98, 223).MidX(), 75);
    EXPECT_EQ(IRECT(1, 0, 2, 3).MidX(), 1);
    EXPECT_EQ(IRECT(1, 0, 2, 3).MidY(), 1);
}
